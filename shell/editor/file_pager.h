// The viewer for files larger than the editor's store is meant to hold: the editor's read-only
// look over a file read a window at a time.
#pragma once
#include <cstdint>

#include "editor.h"

// Files from this size on are viewed through the pager, smaller ones loaded whole: 640 KB,
// the most the editor's store ever held on the original machine, so every file it could show
// keeps that look, line count and all.
constexpr int64_t kPagerFrom = 640 << 10;

// Where the view stands, kept while the front end carries out a command of its own.
struct PagerPlace {
  int64_t top = 0, top_line = 0, line_count = -1;
  int cursor_row = 0, column = 0, scroll = 0;
  bool shown = false;  // once shown, a binary file is not announced again
};

enum : int {
  PAGE_UNREADABLE = -1,
  PAGE_QUIT = 0,   // Esc, F10, Shift-F10 or a click on Quit
  PAGE_KEY = 1,    // Shift-F2, F4 or F5, in `ev`, for the front end
  PAGE_CLICK = 2,  // a press on Save (right button), Clear or File of the key bar, in `ev`
  PAGE_RESIZED = 3,  // the screen changed size: the caller lays the window out again
};

// Shows `file_name` in the open window `win` (the caller drew its bars) from `place` on, until
// a key or click ends the view (PAGE_*; `place` holds where it stood); `ctx` gives the colours
// and where the status numbers go.
int page_file(const char* file_name, WindowSpec& win, const EditContext& ctx, PagerPlace& place,
              EventRecord& ev);

// Saves the file `source` under the name `target`, as the editor saves a text (`save_mode` of
// the context: SAVE_NEW_ONLY leaves an existing file alone), byte for byte; runs of zeros a
// megabyte long stay holes. 0, or an ED_* result.
int page_save_copy(const char* source, const char* target, uint16_t save_mode);
