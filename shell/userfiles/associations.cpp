/*
 * Turns an Enter key pressed on a file into a command by looking its extension up in QX.EXT. The
 * text is split into pieces, searched from the top for the key's separator, and the command found
 * has its file-name codes expanded. The run flag is set last, so a command that was cut or grew
 * too long is refused without being flagged to run.
 */
#include "associations.h"

#include <cstring>

#include "commands.h"
#include "macros.h"
#include "match_wild.h"
#include "message_names.h"
#include "settings.h"

namespace {

bool blank_or_control(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool program_ext(std::string_view ext) {
  return same_text(ext, "EXE") || same_text(ext, "COM") || same_text(ext, "BAT");
}

// The pattern "*.*" is tested before the empty extension is turned away, so it also takes files
// without one; a plain "*" does not.
bool pattern_matches(const std::string& pattern, std::string_view ext) {
  if (pattern == "*.*") return true;
  if (ext.empty()) return false;
  if (same_text(pattern, ext)) return true;
  return match_wild(std::string(ext).c_str(), pattern.c_str()) == 1;
}

}  // namespace

Association find_ext_line(const std::vector<TextPiece>& pieces, std::string_view ext, char sep) {
  Association a;
  bool continued = false;  // the piece goes on a line that an earlier piece began
  for (const TextPiece& p : pieces) {
    const std::string& t = p.text;
    const bool rest_of_line = continued;
    continued = p.cut;
    if (rest_of_line || t.empty()) continue;
    size_t at;
    if (blank_or_control(t[0])) {
      if (!ext.empty()) continue;
      at = t.find_first_not_of(" \t");
      if (at == std::string::npos || t[at] != sep) continue;
    } else {
      size_t end = 0;
      while (end < t.size() && !blank_or_control(t[end])) ++end;
      // The separator must end the first word: "txt: view" gives end 4 and the pattern "txt",
      // while "txt:view" has 'w' there and is skipped. A separator alone gives end 1 and is
      // skipped too.
      if (end < 2 || t[end - 1] != sep) continue;
      if (!pattern_matches(t.substr(0, end - 1), ext)) continue;
      // Returning here keeps later lines from matching, so a line such as "exe:" works only above
      // the star.
      if (t[0] == '*' && program_ext(ext)) return a;
      at = end - 1;
    }
    // The command would run cut off.
    if (p.cut) {
      a.result = ASSOC_CUT;
      return a;
    }
    size_t cmd = at + 1;
    while (cmd < t.size() && blank_or_control(t[cmd])) ++cmd;
    a.command = t.substr(cmd);
    while (!a.command.empty() && blank_or_control(a.command.back())) a.command.pop_back();
    a.result = ASSOC_FOUND;
    return a;
  }
  return a;
}

int find_association(Panel* panel, const char* name, const char* ext, char sep) {
  if (sep != ':' && sep != '#' && sep != '@') return 0;
  std::string data;
  if (!open_config_file("QX.EXT", false, data)) return 0;
  Association a = find_ext_line(split_pieces(data, EXT_PIECE_BYTES), ext, sep);
  if (a.result == ASSOC_NONE) return 0;
  if (a.result == ASSOC_CUT) {
    refuse_command(MSG_LINE_OF_FILE_TOO_LONG);
    return 1;
  }
  std::string file = std::string(name) + (ext[0] ? "." : "") + ext;
  std::string line;
  if (expand_macros(panel, file, a.command, line, CMD_MAX) != MACRO_OK) {
    refuse_command(MSG_COMMAND_DOES_NOT_FIT);
    return 1;
  }
  cmd_set_text(line);
  settings.state |= ST_RUN_COMMAND;
  return 1;
}
