// QX.EXT: commands for files by extension, for Enter (':'), Shift-Enter ('#') and Alt-Enter ('@').
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "config_text.h"
#include "panel.h"

constexpr size_t EXT_PIECE_BYTES = 253;

enum { ASSOC_NONE = 0, ASSOC_FOUND = 1, ASSOC_CUT = -2 };
struct Association {
  int result = ASSOC_NONE;
  std::string command;  // ASSOC_FOUND: the command text, codes not yet expanded
};
// The first line for `ext` (no dot; "" for none) and the separator of the key. A line starting
// with '*' that is the first match for a program (exe, com, bat) associates nothing.
Association find_ext_line(const std::vector<TextPiece>& pieces, std::string_view ext, char sep);

// The association of the Enter keys: 1 when the file's association decided (the command
// is in command_line with ST_RUN_COMMAND, or was refused for not fitting), 0 otherwise.
int find_association(Panel* panel, const char* name, const char* ext, char sep);
