// The file-name codes of command texts: '!' codes name the active panel's side, '$' codes the
// other shown panel's; the file is the active panel's current entry (or a typed name) in both.
#pragma once
#include <string>
#include <string_view>

#include "panel.h"

// What one side's codes put in, each ready as it goes into the text.
struct MacroSide {
  std::string drive;  // ":"  the drive letter
  std::string path;   // "\\" the whole path
  std::string dir;    // "%"  the directory's name up to its first '.', or X_ROUT at a root
};
struct MacroFacts {
  std::string name;  // ".!" the name with its extension
  std::string base;  // the name without its extension
  MacroSide side[2];  // the active panel's, the other panel's
};

enum { MACRO_OK = 0, MACRO_TOO_LONG = -1 };
// Both passes in one scan, so a name put in is never read as codes again. Tab, CR, LF and ^Z
// become blanks. MACRO_TOO_LONG (and `out` empty) when the result would pass `limit` bytes.
int expand_codes(std::string_view text, const MacroFacts& facts, std::string& out, size_t limit);

// The facts of `file` with the panel `active` and the next shown one: `for_host` makes every
// name a word the host shell takes as that one name, else the names are as the panels show
// them (titles of menus, names of files to open).
MacroFacts macro_facts(const Panel* active, std::string_view file, bool for_host);

// expand_codes with the facts of the active panel and the file.
int expand_macros(const Panel* active, std::string_view file, std::string_view text,
                  std::string& out, size_t limit, bool for_host = true);
// The error tune and the reason, when an expanded command cannot be run whole.
void refuse_command(int message);
