// The viewer for files larger than the editor's store is meant to hold: the editor's read-only
// look over a file read a window at a time.
#pragma once
#include <cstdint>

#include "editor.h"

// Files from this size on are viewed through the pager, smaller ones loaded whole.
constexpr int64_t kPagerFrom = 1 << 20;

// Shows `file_name` in the open window `win` (the caller drew its bars) until Esc or F10;
// `ctx` gives the colours and where the status numbers go. False when the file cannot be read.
bool page_file(const char* file_name, WindowSpec& win, const EditContext& ctx);
