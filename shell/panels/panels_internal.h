// What the panels' files share (not part of the interface).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "inner_lines.h"

#include "panels.h"

// --- file tables ---
// Counts a listed file into the table's totals.
void table_add_file(Panel& p, uint64_t size);
// Releases every table, then ends the program with exit code 99.
[[noreturn]] void panels_out_of_memory();

// --- guarded disk calls ---
// Clears OPT_ERROR_BOX and OPT_DISK_ERROR before a call that may meet a critical error.
void guard_begin();
// Sets OPT_ERROR_BOX again; true when the call met a critical error (recorded by the handler
// or reported in its result).
bool guard_end(int result);
// The disk-error dialog's answer for a panel: 1 to try again.
int retry_dialog(Panel& p);

// --- drawing ---
// Interior rows of the entry area: the full view's visible count.
int list_rows(const Panel& p);
// Columns of 13 characters in the brief view.
int brief_columns(const Panel& p);
// Interior width of the panel.
inline int inner_width(const Panel& p) { return p.window.right - p.window.left - 1; }
// The panel is on, the panels are shown and it lists files.
bool panel_shows_files(const Panel& p);
// It shows a file list with entries: what the cursor and marking commands act on.
inline bool panel_takes_commands(const Panel& p) {
  return panel_shows_files(p) && panel_file_count(p) > 0 &&
         (p.view_mode == VIEW_BRIEF || p.view_mode == VIEW_FULL);
}
// The colours of an entry's line: background and foreground.
struct EntryColours {
  int bg, fg;
};
EntryColours entry_colours(const Panel& p, const FileEntry& e, bool cursor);
// Writes a text centred on an interior row of the panel, in the window colours.
void draw_centred(const Panel& p, int row, std::string_view text);
// The full and brief views' inner lines (with the mini status separator) and headers.
std::vector<InnerLine> list_lines(const Panel& p);
void draw_list_headers(const Panel& p);
// The info view's lines and contents.
std::vector<InnerLine> info_lines(const Panel& p);
void draw_info(Panel& p);
// The mini status line of an entry known by a host name other than its short name: the name
// over the name field and on as far as it needs (cut with a closing guillemet at the width),
// then the size, date and time fields while they fit.
// The host name (UTF-8) of an entry of the panel; empty for ".." or when it has none.
std::string entry_host_name(const Panel& p, const FileEntry& e);
std::string host_status_line(std::string_view host, int width, const char* size, const char* date,
                             const char* time);
