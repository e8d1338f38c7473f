// Programs of other makers the shell starts for a file: the viewers of the table by extension,
// and the alarm file's editor. Found case-blind by their DOS names along search lists.
#pragma once
#include <string>
#include <string_view>

#include "handover.h"

struct ViewerRow {
  const char* pattern;  // against the extension; "*" stands for a file without one
  const char* program;
  int flags;            // VIEWER_*
};
enum { VIEWER_BLOCK_ADDRESS = 1, VIEWER_RELEASE_TABLES = 2 };
// The first row for an extension ("*" for none), or null.
const ViewerRow* viewer_for(std::string_view ext);

// The program in `first_dir`, else along each environment variable's list of directories in
// turn (the first list holding it wins): its DOS path, or "".
std::string find_program(const char* program, const std::string& first_dir,
                         std::initializer_list<const char*> lists);

// F3 (mode 0), Shift-F3 (1), Alt-F3 (2) on `path` with its name as typed `name`: a viewer of
// the table when one is found and starts, true; false when the built-in viewer is to show it.
bool run_viewer(const std::string& path, const std::string& current_dir, int mode);
// Removes a settings block that a viewer of an earlier run was given and that run left behind
// (it was killed while the viewer ran); at start-up, unless `in_use` is that block's address.
void remove_left_viewer_block(bool handover, HandoverAddress in_use);
// Forgets the directory of the last viewer found (tests).
void forget_viewer_dir();
