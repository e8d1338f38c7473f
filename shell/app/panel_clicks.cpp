/*
 * Turns a mouse press stored in settings.event into a panel switch, a cursor move, marks or an
 * Enter. The press first picks a panel, then entry_at maps the cell to a file index, and a loop
 * follows the pointer until get_event reports something other than a held button. The time of the
 * last click outlives the call, which is how two presses become a double click.
 */
#include "panel_clicks.h"

#include <algorithm>

#include "commands.h"
#include "event_wait.h"
#include "panel_commands.h"
#include "input.h"
#include "panel_wiring.h"
#include "panels.h"
#include "pc.h"
#include "screen.h"
#include "settings.h"
#include "view_edit.h"

namespace {

// In pc_millis time; 0 means there is no earlier click to pair with.
uint64_t g_last_click_ms = 0;

// The panel under a cell: the active one wins where windows overlap.
Panel* panel_under(int row, int col) {
  Panel* found = nullptr;
  Panel* active = active_panel();
  // The search goes on after a match, so among inactive panels the last one in ring order wins;
  // only the active panel ends it early.
  for (Panel* p : ring_order()) {
    const WindowSpec& w = p->window;
    bool inside = (p->flags & PF_ON) && row >= w.top && row <= w.bottom && col >= w.left &&
                  col <= w.right;
    if (inside) found = p;
    if (inside && p == active) break;
  }
  return found;
}

// Ignores an index out of range and any name that begins with a dot, so the ".." entry can't be
// marked.
void set_mark(Panel& p, int index, bool on) {
  FileEntry* files = panel_files(p);
  if (!files || index < 0 || index >= panel_file_count(p) || files[index].name[0] == '.') return;
  if (on) files[index].flags |= FE_MARKED;
  else files[index].flags &= static_cast<uint8_t>(~FE_MARKED);
}

void move_to(Panel& p, int index) {
  int old = panel_current(p);
  panel_set_current(p, index);
  // The old entry is drawn after the current index has changed, so that it is no longer drawn as
  // the current one.
  if (old >= 0 && old != index) panel_draw_entry(p, old);
  panel_draw_entry(p, index);
  qx_drawmini(p);
}

}  // namespace

int entry_at(const Panel& p, int row, int col) {
  int count = panel_file_count(p);
  if (count <= 0) return -1;
  const WindowSpec& w = p.window;
  int first = w.top + 2;
  // The mini status takes two more rows at the bottom, so the list ends higher when it is on.
  int last = (settings.options & OPT_MINI_STATUS) ? w.bottom - 3 : w.bottom - 1;
  if (last < first) return -1;
  int rows = last - first + 1;
  row = std::clamp(row, first, last);
  int column = 0;
  if (p.view_mode == VIEW_BRIEF) {
    // Brief columns are 13 cells wide. With left 1 and right 40 there are 39 / 13 = 3 columns, and
    // a click at col 15 gives 13 / 13 = 1, the second one; with 10 rows its third row is entry 12
    // past the first shown.
    int columns = std::max(1, (w.right - w.left) / 13);
    column = std::clamp((col - w.left - 1) / 13, 0, columns - 1);
  }
  int index = panel_first_shown(p) + column * rows + (row - first);
  return std::clamp(index, 0, count - 1);
}

void panel_area_click() {
  if (!(settings.options & OPT_PANELS_ON)) return;
  int row = settings.event.mouse_row, col = settings.event.mouse_col;
  Panel* p = panel_under(row, col);
  if (!p) return;
  bool switched = p != active_panel();
  if (switched) panel_make_active(*p);
  if (p->view_mode == VIEW_INFO) {
    // The rows of the description, below the tenth row.
    if (row - p->window.top >= 10) edit_description();
    return;
  }
  if (!(p->flags & PF_FILE_LIST)) return;
  int index = entry_at(*p, row, col);
  if (index < 0) return;
  int button = settings.event.code;
  const FileEntry* files = panel_files(*p);
  // Decided once, from the entry pressed, so that a drag sets or clears every entry it reaches
  // instead of toggling each.
  bool mark = !(files[index].flags & FE_MARKED);
  // A press that has just switched panels, or that lands on another entry, can't complete a double
  // click.
  if (button == 0 && !switched && index == panel_current(*p)) {
    uint64_t now = pc_millis();
    if (g_last_click_ms && now - g_last_click_ms < 333) {
      // Forgetting the time makes a third quick press start a new pair.
      g_last_click_ms = 0;
      if (uint8_t* cell = scr_cell(row, col)) {
        uint8_t ch = cell[0], attr = cell[1];
        cell[0] = 251;
        cell[1] = static_cast<uint8_t>((attr & 0xF0) | 0x0F);
        pc_delay_ms(100);
        cell[0] = ch;
        cell[1] = attr;
      }
      settings.event.code = EV_ENTER;
      enter_key(p, EV_ENTER, false);
      return;
    }
  }
  g_last_click_ms = pc_millis();
  if (button == 1) set_mark(*p, index, mark);
  move_to(*p, index);
  // While the button is held the cursor follows the pointer; the right button marks on the way.
  EventRecord ev{};
  for (;;) {
    int got = get_event(&ev, EM_KEEP_HELD | EM_DRAG);
    if (got != EV_HELD) break;
    // On a scroll edge the list moves by a line at a time while the button stays down.
    if (uint8_t edge = pointer_glyph_at(ev.row(), ev.column()); edge && panel_under(ev.row(), ev.column()) == p) {
      int cur = panel_current(*p), last = panel_file_count(*p) - 1;
      if (edge == 24 && cur > 0) panel_up(p);
      else if (edge == 25 && cur < last) panel_down(p);
      pc_delay_ms(5);
      continue;
    }
    int i = entry_at(*p, ev.row(), ev.column());
    if (i < 0) continue;
    if (button == 1) set_mark(*p, i, mark);
    // With the right button the entry is redrawn even when the cursor stays, since its mark may
    // have changed.
    if (i != panel_current(*p) || button == 1) move_to(*p, i);
    // Refreshed while the button is held, so the 333 ms run from the last held event over an
    // entry, not from the press.
    g_last_click_ms = pc_millis();
  }
}
