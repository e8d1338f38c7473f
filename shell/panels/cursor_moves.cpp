// The cursor keys of a file list: each move sets the new current entry, then draws just the
// two lines, scrolls the list area by a line, or asks for a redraw when the view moved.
#include <algorithm>

#include "panel_commands.h"
#include "panels.h"
#include "panels_internal.h"
#include "settings.h"

namespace {

Panel& or_active(Panel* p) { return p ? *p : *active_panel(); }

// The moves call this before their checks, so both bits are set even when the key then changes
// nothing.
void mark_command() { settings.state |= ST_SYNC_DIR | ST_REDRAW_CMDLINE; }

int rows_of(const Panel& p) { return std::max(1, list_rows(p)); }
// Entries visible at once: 18 rows in three brief columns make 54, in other views 18.
int page_of(const Panel& p) {
  return rows_of(p) * (p.view_mode == VIEW_BRIEF ? brief_columns(p) : 1);
}
int first_of(const Panel& p) { return std::max(0, panel_first_shown(p)); }

void follow(Panel& p) {
  panel_views_follow(p);
}

// The new current entry with the view starting at `first`.
void go(Panel& p, int index, int first) {
  const int n = panel_file_count(p), page = page_of(p);
  // Needs at least one entry, since clamp's upper bound must not lie below its lower one.
  index = std::clamp(index, 0, n - 1);
  // Whatever the caller asked, the cursor stays in view.
  if (index < first) first = index;
  // With a page of 20 and the view at 0, index 20 pulls the view to 1, so the entry lands on the
  // last line.
  if (index >= first + page) first = index - page + 1;
  first = std::clamp(first, 0, n - 1);
  // Read before the current entry changes, because the line the cursor leaves must be drawn again
  // too.
  const int old = panel_current(p);
  if (first != first_of(p)) {
    panel_set_first_shown(p, first);
    panel_set_current(p, index);
    // A moved view puts other entries on the lines, so two single draws would not be enough.
    p.flags |= PF_REDRAW;
  } else {
    panel_set_current(p, index);
    if (old != index) panel_draw_entry(p, old);
    panel_draw_entry(p, index);
  }
  follow(p);
}

// The view moves by one line: the list area scrolls on the screen (up for Down), and the
// cells the scroll left blank or put into the wrong column are drawn again.
void scroll_line(Panel& p, int index, bool down) {
  const int old = panel_current(p), rows = rows_of(p);
  const int first = first_of(p) + (down ? 1 : -1);
  panel_set_first_shown(p, first);
  panel_set_current(p, index);
  WindowSpec area = p.window;
  area.frame_style = FRAME_NONE;
  area.top = static_cast<int8_t>(p.window.top + 2);
  // The area spans exactly `rows` lines: with the window's top at 1 and 18 rows it runs from 3 to
  // 20.
  area.bottom = static_cast<int8_t>(p.window.top + 1 + rows);
  area.left = static_cast<int8_t>(p.window.left + 1);
  area.right = static_cast<int8_t>(p.window.right - 1);
  area.fill_char = ' ';
  win_scroll(&area, down ? 1 : 0, 1);
  // The scroll carried the old cursor line along as it was drawn, so it is drawn again now that it
  // is no longer current.
  panel_draw_entry(p, old);
  const int columns = p.view_mode == VIEW_BRIEF ? brief_columns(p) : 1;
  // One cell per column, the bottom one for Down and the top one for Up. With 18 rows and three
  // columns, Down from view 0 to 1 draws entries 18, 36 and 54.
  for (int k = 0; k < columns; ++k) panel_draw_entry(p, first + k * rows + (down ? rows - 1 : 0));
  panel_draw_entry(p, index);
  follow(p);
}

}  // namespace

// False means that the panels or this panel are off; at the last entry the key still counts as
// handled.
bool panel_down(Panel* pp) {
  mark_command();
  Panel& p = or_active(pp);
  if (!(settings.options & OPT_PANELS_ON) || !(p.flags & PF_ON)) return false;
  if (!panel_takes_commands(p)) return true;
  const int cur = panel_current(p), first = first_of(p);
  if (cur + 1 >= panel_file_count(p)) return true;
  // True when the cursor is on the last visible entry: page 20, view at 5, cursor at 24. Only then
  // does the view have to move.
  if (cur + 1 == first + page_of(p)) scroll_line(p, cur + 1, true);
  else go(p, cur + 1, first);
  return true;
}

bool panel_up(Panel* pp) {
  mark_command();
  Panel& p = or_active(pp);
  if (!(settings.options & OPT_PANELS_ON) || !(p.flags & PF_ON)) return false;
  if (!panel_takes_commands(p)) return true;
  const int cur = panel_current(p), first = first_of(p);
  if (cur <= 0) return true;
  // Only from the top visible entry does the view have to move.
  if (cur == first) scroll_line(p, cur - 1, false);
  else go(p, cur - 1, first);
  return true;
}

void panel_pgdn(Panel* pp) {
  mark_command();
  Panel& p = or_active(pp);
  if (!panel_takes_commands(p)) return;
  const int first = first_of(p), below = first + page_of(p);
  // The target counts from the first shown entry, not from the cursor. With a page of 20, view 0
  // and cursor 5, both go to 20 in a list of 50; in a list of 15 the cursor stops at 14 and the
  // view stays.
  const int index = std::min(below, panel_file_count(p) - 1);
  go(p, index, index == below ? below : first);
}

void panel_pgup(Panel* pp) {
  mark_command();
  Panel& p = or_active(pp);
  if (!panel_takes_commands(p)) return;
  const int first = first_of(p), page = page_of(p);
  // Less than a page above the view means a jump to the first entry. Otherwise page 20, view 30
  // and cursor 35 give 15 for both cursor and view.
  const int index = first < page ? 0 : std::max(0, panel_current(p) - page);
  go(p, index, std::min(first, index));
}

void panel_home(Panel* pp) {
  mark_command();
  Panel& p = or_active(pp);
  if (!panel_takes_commands(p)) return;
  go(p, 0, 0);
}

void panel_end(Panel* pp) {
  mark_command();
  Panel& p = or_active(pp);
  if (!panel_takes_commands(p)) return;
  const int last = panel_file_count(p) - 1, first = first_of(p), page = page_of(p);
  // Fills the last page: 50 entries with a page of 20 start the view at 30. If the last entry is
  // already visible, the view stays.
  go(p, last, last >= first + page ? std::max(0, last - page + 1) : first);
}

bool panel_right(Panel* pp) {
  mark_command();
  Panel& p = or_active(pp);
  if (!(settings.options & OPT_PANELS_ON) || !(p.flags & PF_ON) || p.view_mode != VIEW_BRIEF)
    return false;
  if (!panel_takes_commands(p)) return true;
  const int rows = rows_of(p), first = first_of(p);
  const int index = std::min(panel_current(p) + rows, panel_file_count(p) - 1);
  // Leaving the last column shifts the view by one column: 18 rows, three columns, cursor 40 gives
  // index 58 and a view at 18.
  go(p, index, index >= first + page_of(p) ? first + rows : first);
  return true;
}

bool panel_left(Panel* pp) {
  mark_command();
  Panel& p = or_active(pp);
  if (!(settings.options & OPT_PANELS_ON) || !(p.flags & PF_ON) || p.view_mode != VIEW_BRIEF)
    return false;
  if (!panel_takes_commands(p)) return true;
  const int rows = rows_of(p), first = first_of(p), cur = panel_current(p);
  const int index = cur < rows ? 0 : cur - rows;
  go(p, index, std::min(first, index));
  return true;
}

void panel_ctrl_up(Panel* pp) {
  mark_command();
  Panel& p = or_active(pp);
  if (!panel_takes_commands(p)) return;
  const int first = first_of(p);
  if (first == 0) return;
  // Cursor and view move together, so the cursor keeps its place on the screen.
  go(p, panel_current(p) - 1, first - 1);
}

void panel_ctrl_down(Panel* pp) {
  mark_command();
  Panel& p = or_active(pp);
  if (!panel_takes_commands(p)) return;
  const int first = first_of(p), n = panel_file_count(p);
  if (first + 1 >= n) return;
  // The view can move on until the last entry is the first one shown; the cursor waits on that
  // entry.
  go(p, std::min(panel_current(p) + 1, n - 1), first + 1);
}
