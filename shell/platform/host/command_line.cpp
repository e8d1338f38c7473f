// DOS names and paths in a command line turned into host names and paths.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "cp866.h"
#include "dos.h"
#include "drives.h"
#include "host_command.h"
#include "short_names.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_operator(char c) { return c != 0 && std::strchr("|&;()<>", c) != nullptr; }

// A word the shell would expand or read as quoted is left alone.
bool plain_word(std::string_view w) {
  if (w.empty() || w[0] == '~' || w[0] == '-') return false;
  for (char c : w)
    if (std::strchr("'\"`$*?[]{}=!", c)) return false;
  return true;
}

bool dos_path_word(std::string_view w) {
  if (w.find('\\') != std::string_view::npos) return true;
  char l = cp866_upper(w[0]);
  return w.size() > 2 && w[1] == ':' && l >= 'A' && l <= 'Z';
}

std::string single_quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The word translated, or "" when it stays as typed.
std::string translate(std::string_view w, bool command) {
  if (w.empty() || w.find_first_of("'\"`") != std::string_view::npos) return {};
  if (dos_path_word(w)) {
    // Replaced whole by a quoted host path when it names an entry, so nothing in it is left
    // for the shell to expand.
    Resolved r;
    if (resolve(w, DOS_NAME_KNOWN, r) != 0 || !r.exists) return {};
    return single_quoted(r.host);
  }
  if (!plain_word(w) || w.find_first_of("/:") != std::string_view::npos) return {};
  Resolved cwd;
  if (resolve("", DOS_NAME_KNOWN, cwd) != 0) return {};
  int err;
  NameTable* t = drive_table(cwd.drive, cwd.host, err);
  if (!t) return {};
  const std::string as_host = cp866_to_utf8(w);
  if (t->find_host(as_host)) return {};
  const NameEntry* e = t->find_alias(cp866_upper(w));
  if (!e) return {};
  if (command) {
    // A program of the current directory runs as on DOS: by its name.
    struct stat st;
    std::string path = host_join(t->dir, e->host);
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IXUSR)) return {};
    return shell_quote("./" + std::string(e->host));
  }
  return shell_quote(e->host);
}

}  // namespace

std::string shell_quote(std::string_view text) {
  bool plain = !text.empty();
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (!(std::isalnum(b) && b < 128) && !std::strchr("_./@%+,:-", c)) plain = false;
  }
  return plain ? std::string(text) : single_quoted(text);
}

std::string host_command_line(std::string_view line) {
  std::string out;
  bool command = true;  // the next word is in command position
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (is_blank(c)) {
      out += c;
      ++i;
      continue;
    }
    if (is_operator(c)) {
      out += c;
      ++i;
      if (c != '<' && c != '>') command = true;
      continue;
    }
    if (c == '#') {  // a comment: the rest as typed
      out += cp866_to_utf8(line.substr(i));
      break;
    }
    // One word, with its quoted parts and escapes, up to an unquoted blank or operator.
    size_t j = i;
    while (j < line.size() && !is_blank(line[j]) && !is_operator(line[j])) {
      char q = line[j];
      if (q == '\\') {
        j = std::min(j + 2, line.size());
      } else if (q == '\'' || q == '"' || q == '`') {
        ++j;
        while (j < line.size() && line[j] != q) j += (q != '\'' && line[j] == '\\') ? 2 : 1;
        j = std::min(j + 1, line.size());
      } else {
        ++j;
      }
    }
    std::string_view word = line.substr(i, j - i);
    std::string t = translate(word, command);
    out += t.empty() ? cp866_to_utf8(word) : t;
    command = false;
    i = j;
  }
  return out;
}
