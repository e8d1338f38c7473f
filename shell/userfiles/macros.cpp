#include "macros.h"

#include <cstring>

#include "commands.h"
#include "cp866.h"
#include "dos.h"
#include "host_command.h"
#include "input.h"
#include "messages.h"
#include "msg_box.h"
#include "panels.h"

namespace {

// Characters the host shell reads as syntax, or that split or glob a word.
bool syntax_free(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) <= ' ' || std::strchr("|&;()<>'\"`$*?[]{}=!~#^", c))
      return false;
  return !s.empty() && s[0] != '-';
}

// A DOS path as a word: left for the command line's translation into its host path when
// nothing in it means anything to the shell, else the host path quoted. A root's closing
// backslash would escape the blank after it.
std::string path_word(const std::string& dos_path) {
  if (syntax_free(dos_path) && !dos_path.empty() && dos_path.back() != '\\') return dos_path;
  std::string host;
  if (dos_host_path(dos_path, host) == 0 && utf8_fits_cp866(host))
    return shell_quote(utf8_to_cp866(host));
  return shell_quote(dos_path);
}

// A name beginning with '-' gets "./" in front, as a file's name does: never an option.
std::string text_word(const std::string& s) {
  if (syntax_free(s)) return s;
  return (s.starts_with('-') ? "./" : "") + shell_quote(s);
}

MacroSide side_of(const Panel* p, bool for_host) {
  MacroSide s;
  std::string path = p ? p->path : "";
  char drive = path.empty() ? 'C' : path[0];
  s.drive = std::string(1, drive);
  s.path = for_host ? path_word(path) : path;
  size_t slash = path.rfind('\\');
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  if (last.empty()) {
    s.dir = std::string(1, drive) + "_ROUT";
  } else {
    s.dir = last.substr(0, last.find('.'));
    if (for_host) s.dir = text_word(s.dir);
  }
  return s;
}

}  // namespace

int expand_codes(std::string_view text, const MacroFacts& f, std::string& out, size_t limit) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\t' || c == '\r' || c == '\n' || c == 26) {
      out += ' ';
    } else if (c != '!' && c != '$') {
      out += c;
    } else {
      const MacroSide& s = f.side[c == '$'];
      char next = i + 1 < text.size() ? text[i + 1] : 0;
      if (next == c) {
        out += c;
        ++i;
      } else if (next == '.' && i + 2 < text.size() && text[i + 2] == c) {
        out += f.name;
        i += 2;
      } else if (next == ':') {
        out += s.drive;
      } else if (next == '\\') {
        out += s.path;
        ++i;
      } else if (next == '%') {
        out += s.dir;
        ++i;
      } else {
        out += f.base;
      }
    }
    if (out.size() > limit) {
      out.clear();
      return MACRO_TOO_LONG;
    }
  }
  return MACRO_OK;
}

MacroFacts macro_facts(const Panel* active, std::string_view file, bool for_host) {
  MacroFacts f;
  std::string name(file);
  size_t dot = name.rfind('.');
  std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  if (for_host && name.find_first_of(":\\") != std::string::npos) {
    // A typed name with its path.
    f.name = path_word(name);
    f.base = path_word(base);
  } else if (for_host) {
    const char* dir = active ? active->path : "";
    f.name = name.empty() ? name : entry_word(dir, name.c_str(), false);
    f.base = base.empty() ? base : entry_word(dir, base.c_str(), false);
  } else {
    f.name = name;
    f.base = base;
  }
  f.side[0] = side_of(active, for_host);
  const Panel* other = active ? next_panel_on(*active) : nullptr;
  f.side[1] = side_of(other ? other : active, for_host);
  return f;
}

int expand_macros(const Panel* active, std::string_view file, std::string_view text,
                  std::string& out, size_t limit, bool for_host) {
  return expand_codes(text, macro_facts(active, file, for_host), out, limit);
}

void refuse_command(int message) {
  play_tune(3, 20, "AED");
  msg_box(&alert_spec, message_text(message), message_text(MSG_OK_BUTTON), MB_ERROR);
}
