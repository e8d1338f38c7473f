// The executable-header viewer: the fields of a program's header in a box (Ctrl-G, and after
// Ctrl-A on a program).
#pragma once
#include "file_table.h"

// Shows the header of `entry` (a file of the active panel's directory whose extension is .EXE,
// in any case) and waits for a key or a click. Nothing happens for other names, for a file
// that cannot be opened or that is shorter than the header, or without an entry. True when
// the box was shown.
bool show_exe_header(const FileEntry* entry);
