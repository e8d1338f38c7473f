// Quick search in a file panel (Alt with a letter) and the quick-view panel (Ctrl-Q).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "panel.h"

// --- quick search ---
// The longest search text: a whole 8.3 name.
constexpr int QUICK_SEARCH_MAX = 12;
// Whether an EventCode starts a quick search: Alt with '.' or with a letter.
bool starts_quick_search(uint16_t code);
// The search on the active panel, starting with the character of `code`; runs until a key
// that is not part of a name (put back for the main loop unless it is Esc) or a click.
// `first`, when given, is the first character (one the code page lacks, typed with Alt).
void quick_search(uint16_t code, char32_t first = 0);
// One step: the first entry whose name begins with the text and `c` (0: the text alone),
// looked for from the current entry (after it with `next`) round to where the search began.
// 1 when one matched: the cursor is on it and the text extended; 0 leaves both as they were.
// The text is UTF-8, matched against the names as the panel shows them.
int quick_search_step(std::string& text, char32_t c, Panel& panel, bool next);

// --- quick view ---
// A row shows at most this many bytes of a line; a longer line goes on in the next row.
constexpr int QUICK_LINE_MAX = 256;
// The rows of a file from byte `top` on, read from there and no further than they need.
// Carriage return, tab and zero bytes show as blanks; line feed and byte 26 end a row.
struct ViewLines {
  std::vector<std::string> rows;
  std::vector<int64_t> starts;  // the file offset of each row, then of what follows the last
  int64_t length = 0;
};
// 0; -1 when the file cannot be opened (a directory, a device, a FIFO, no right), -3 when it
// cannot be read.
int read_view_lines(const char* path, int64_t top, int count, ViewLines& out);
// Where the row before the one at `top` begins (0 at the top of the file); -3 on a read error.
int64_t previous_row(const char* path, int64_t top);
// The quick-view panel: the other file panel's current file, drawn (draw_only) or scrolled
// with the cursor keys until a key or a click it does not take, which is put back.
void quick_view(Panel& q, bool draw_only);
// After the cursor of a file panel moved: a quick view that follows it shows the new file
// once the cursor has rested for about 0.3 seconds.
void quick_view_follow(Panel& files);
