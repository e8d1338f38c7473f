// The brief and full views: inner lines, headers, entries and their colours.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cp866.h"
#include "entry_fields.h"
#include "host_text.h"
#include "messages.h"
#include "panels.h"
#include "panels_internal.h"
#include "settings.h"
#include "trace.h"

namespace {

constexpr char kBar = '\xB3';
// The full view's separators, inside the frame, at 40 columns; a wider panel moves them right.
constexpr int kFullSeparators[] = {13, 23, 32};
// The inner width of a 40-column full view.
constexpr int kFullWidth = 38;

// The columns a wide full view adds to the name field.
int extra_width(const Panel& p) { return std::max(0, inner_width(p) - kFullWidth); }

bool colour_scheme() { return settings.colour_scheme == SCHEME_COLOR; }

// The row of the mini status separator, or 0 without the mini status line.
int separator_row(const Panel& p) {
  return settings.options & OPT_MINI_STATUS ? p.window.bottom - p.window.top - 2 : 0;
}

bool is_cursor(const Panel& p, int index) {
  return &p == active_panel() && index == panel_current(p);
}

// The full view's line of an entry (null: an empty line), as "%-12s│%9s│%8s│%-6s".
void full_line(const Panel& p, const FileEntry* e, char (&out)[40]) {
  char name[13] = "", size[10] = "", date[9] = "", time[7] = "";
  if (e) {
    name_field(*e, !colour_scheme(), name);
    size_field(*e, (settings.options & OPT_SUBDIR_SIZES) || (p.flags & PF_DIR_SIZES), size);
    date_field(e->date, panel_country, date);
    time_field(e->time, panel_country, time);
  }
  std::snprintf(out, sizeof out, "%-12s%c%9s%c%8s%c%-6s", name, kBar, size, kBar, date, kBar, time);
}

// The name field of a wide full view: the host name, case kept, cut with an arrow; a mark
// shown by a character takes the field's last cell.
std::string wide_name(const Panel& p, const FileEntry& e, int cells) {
  std::string name = entry_host_name(p, e);
  if (name.empty()) name = e.name;
  const bool mark = !colour_scheme() && (e.flags & FE_MARKED);
  std::string text = host_text_fit(name, mark ? cells - 1 : cells, true);
  if (mark) {
    text.append(static_cast<size_t>(std::max(0, cells - 1 - host_text_cells(text))), ' ');
    text += "\u258C";  // the half block of the 8.3 field
  }
  return text;
}

void remember_cursor(const WindowSpec& w, int row, int col) {
  cursor_cell_row = w.top + row;
  cursor_cell_col = w.left + col;
}

void recolour_separator(const Panel& p, int row, int col) {
  const WindowSpec& w = p.window;
  win_text(&w, row, col, "\xB3", w.frame_bg, w.frame_fg, 1);
}

// Row (1-based inside the frame) and column of an entry in the view, or false when it is not
// in view.
bool place_of(const Panel& p, int index, int& row, int& col) {
  const int first = std::max(0, panel_first_shown(p)), rows = list_rows(p);
  const int k = index - first;
  if (k < 0 || rows <= 0) return false;
  if (p.view_mode == VIEW_FULL) {
    if (k >= rows) return false;
    row = k + 2;
    col = 1;
    return true;
  }
  const int column = k / rows;
  if (column >= brief_columns(p)) return false;
  row = k % rows + 2;
  col = 13 * column + 1;
  return true;
}

void draw_full_row(Panel& p, int row, int index) {
  trace("qx_drawfull_file");
  const FileEntry* files = panel_files(p);
  const FileEntry* e = index >= 0 && index < panel_file_count(p) ? &files[index] : nullptr;
  char line[40];
  full_line(p, e, line);
  const WindowSpec& w = p.window;
  const bool cursor = e && is_cursor(p, index);
  const EntryColours c = e ? entry_colours(p, *e, cursor) : EntryColours{w.body_bg, w.body_fg};
  const int extra = extra_width(p);
  if (panel_shows_host_names(p)) {
    // The name field takes the extra width; the fields after it keep their widths.
    win_host_text(&w, row, 1, e ? wide_name(p, *e, 12 + extra) : std::string(), c.bg, c.fg, 12 + extra);
    win_text(&w, row, 13 + extra, line + 12, c.bg, c.fg, 0);
  } else {
    win_text(&w, row, 1, line, c.bg, c.fg, 0);
  }
  if (cursor) remember_cursor(w, row, 1);
  if (!cursor)
    for (int col : kFullSeparators) recolour_separator(p, row, col + extra);
}

void draw_brief_cell(Panel& p, int row, int col, int index) {
  trace("qx_drawbrif_file");
  const FileEntry* files = panel_files(p);
  const FileEntry* e = index >= 0 && index < panel_file_count(p) ? &files[index] : nullptr;
  char name[13];
  if (e) name_field(*e, !colour_scheme(), name);
  else std::memset(name, ' ', 12), name[12] = 0;
  const WindowSpec& w = p.window;
  const bool cursor = e && is_cursor(p, index);
  const EntryColours c = e ? entry_colours(p, *e, cursor) : EntryColours{w.body_bg, w.body_fg};
  if (e && panel_shows_host_names(p)) win_host_text(&w, row, col, wide_name(p, *e, 12), c.bg, c.fg, 12);
  else win_text(&w, row, col, name, c.bg, c.fg, 0);
  if (cursor) remember_cursor(w, row, col);
  if (col + 12 < 13 * brief_columns(p)) recolour_separator(p, row, col + 12);
}

}  // namespace

int cursor_cell_row = 0, cursor_cell_col = 0;

EntryColours entry_colours(const Panel& p, const FileEntry& e, bool cursor) {
  EntryColours c{p.window.body_bg, p.window.body_fg};
  const bool marked = e.flags & FE_MARKED;
  const bool read_only = (e.attr & DOS_A_RDONLY) && !(e.attr & DOS_A_DIR);
  bool coloured = false;
  if (colour_scheme()) {
    if (read_only) {
      c.fg = 12;
      if (marked) c.bg = 12, c.fg = 14;
      coloured = true;
    } else if (marked) {
      c.fg = p.marked_fg;
      coloured = true;
    }
  }
  if (cursor) {
    c.bg = p.current_bg;
    if (marked && colour_scheme()) c.fg = p.marked_fg;
    else if (!coloured) c.fg = p.current_fg;
  }
  return c;
}

std::vector<InnerLine> list_lines(const Panel& p) {
  const int sep = separator_row(p);
  const int end = sep ? sep : 0;
  std::vector<InnerLine> lines;
  if (p.view_mode == VIEW_FULL) {
    for (int col : kFullSeparators) lines.push_back({LINE_SINGLE, true, col + extra_width(p), end});
  } else {
    for (int k = 1; k < brief_columns(p); ++k) lines.push_back({LINE_SINGLE, true, 13 * k, end});
  }
  if (sep) lines.push_back({LINE_SINGLE, false, sep, 0});
  return lines;
}

void draw_list_headers(const Panel& p) {
  const WindowSpec& w = p.window;
  if (p.view_mode == VIEW_FULL) {
    const int extra = extra_width(p);
    win_text(&w, 1, 5 + extra / 2, message_text(MSG_NAME), w.body_bg, p.marked_fg, 0);
    win_text(&w, 1, 17 + extra, message_text(MSG_SIZE), w.body_bg, p.marked_fg, 0);
    win_text(&w, 1, 26 + extra, message_text(MSG_DATE), w.body_bg, p.marked_fg, 0);
    win_text(&w, 1, 34 + extra, message_text(MSG_TIME), w.body_bg, p.marked_fg, 0);
  } else {
    for (int k = 0; k < brief_columns(p); ++k)
      win_text(&w, 1, 13 * k + 5, message_text(MSG_NAME), w.body_bg, p.marked_fg, 0);
  }
}

void qx_drawfull_file(Panel& p) {
  trace("qx_drawfull_fileS");
  const int first = std::max(0, panel_first_shown(p));
  for (int i = 0; i < list_rows(p); ++i) draw_full_row(p, i + 2, first + i);
  qx_drawmini(p);
}

void qx_drawbrif_file(Panel& p) {
  trace("qx_drawbrif_fileS");
  const int first = std::max(0, panel_first_shown(p)), rows = list_rows(p);
  for (int k = 0; k < brief_columns(p); ++k)
    for (int j = 0; j < rows; ++j) draw_brief_cell(p, j + 2, 13 * k + 1, first + k * rows + j);
  qx_drawmini(p);
  trace("qx_drawbrif_fileS _ EXIT");
}

bool panel_shows_host_names(const Panel& p) {
  if (settings.options & OPT_HOST_NAMES) return p.view_mode == VIEW_FULL || p.view_mode == VIEW_BRIEF;
  return p.view_mode == VIEW_FULL && extra_width(p) > 0;
}

std::string panel_shown_name(const Panel& p, int index) {
  if (index < 0 || index >= panel_file_count(p)) return {};
  const FileEntry& e = panel_files(p)[index];
  std::string host = panel_shows_host_names(p) ? entry_host_name(p, e) : std::string();
  return host.empty() ? cp866_to_utf8(e.name) : host;
}

bool panel_entry_place(const Panel& p, int index, int& row, int& col) {
  return place_of(p, index, row, col);
}

void panel_draw_entry(Panel& p, int index) {
  if (!panel_shows_files(p) || index < 0 || index >= panel_file_count(p)) return;
  int row, col;
  if (!place_of(p, index, row, col)) return;
  if (p.view_mode == VIEW_FULL) draw_full_row(p, row, index);
  else draw_brief_cell(p, row, col, index);
}
