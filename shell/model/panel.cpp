// The panel ring, the range rules of a loaded record and the automatic window geometry.
#include <algorithm>

#include "pc.h"
#include "settings.h"

std::array<Panel, PANEL_COUNT> panel_records{};

Panel* panel_at(uint32_t ref) {
  return ref >= 1 && ref <= PANEL_COUNT ? &panel_records[ref - 1] : nullptr;
}

// The inverse of panel_at: &panel_records[2] gives 3. A copy of a record held elsewhere gives 0.
uint32_t panel_ref(const Panel* p) {
  if (!p || p < panel_records.data() || p >= panel_records.data() + PANEL_COUNT) return 0;
  return static_cast<uint32_t>(p - panel_records.data()) + 1;
}

// Needs four different, non-null records. The modulo closes the ring: for i = 0 the predecessor is
// order[(0 + 3) % 4], the last one.
void link_ring(const std::array<Panel*, PANEL_COUNT>& order) {
  for (int i = 0; i < PANEL_COUNT; ++i) {
    order[i]->next = panel_ref(order[(i + 1) % PANEL_COUNT]);
    order[i]->prev = panel_ref(order[(i + PANEL_COUNT - 1) % PANEL_COUNT]);
  }
  settings.ring_start = panel_ref(order[0]);
}

void relink_panels() {
  link_ring({&panel_records[0], &panel_records[1], &panel_records[2], &panel_records[3]});
}

// Follows only the next links, since they alone settle the order; prev is not checked. A fallback
// to slot order is returned but not written back, so the broken links stay until link_ring runs.
std::array<Panel*, PANEL_COUNT> ring_order() {
  std::array<Panel*, PANEL_COUNT> order{};
  Panel* p = panel_at(settings.ring_start);
  for (int i = 0; i < PANEL_COUNT && p; ++i) {
    // A record met twice ends the walk early, so 1 -> 2 -> 3 -> 2 leaves order[3] null and fails
    // the test below.
    if (std::find(order.begin(), order.begin() + i, p) != order.begin() + i) break;
    order[i] = p;
    p = panel_at(p->next);
  }
  // Four different records are not enough: the last must also lead back to the first. If 4 pointed
  // to 2, p would end on slot 2 and the ring would be refused.
  if (!order[PANEL_COUNT - 1] || p != order[0])
    for (int i = 0; i < PANEL_COUNT; ++i) order[i] = &panel_records[i];
  return order;
}

Panel* ring_start() {
  Panel* p = panel_at(settings.ring_start);
  return p ? p : &panel_records[0];
}

Panel* active_panel() {
  Panel* p = panel_at(settings.active_panel);
  return p ? p : ring_start();
}

Panel* ring_next(const Panel* p) {
  Panel* n = p ? panel_at(p->next) : nullptr;
  return n ? n : ring_start();
}

Panel* ring_prev(const Panel* p) {
  Panel* n = p ? panel_at(p->prev) : nullptr;
  return n ? n : ring_start();
}

Panel* panel_n(int n) {
  if (n < 1 || n > PANEL_COUNT) return nullptr;
  return ring_order()[n - 1];
}

void derive_file_list_flag(Panel& p) {
  if (p.view_mode == VIEW_BRIEF || p.view_mode == VIEW_FULL)
    p.flags |= PF_FILE_LIST;
  else
    p.flags &= ~PF_FILE_LIST;
}

namespace {

template <size_t N>
void terminate(char (&text)[N]) {
  text[N - 1] = 0;
}

// Clamps as int before narrowing, so a value above 255 cannot wrap into the range. Needs lo <= hi.
uint8_t clamp_coord(int v, int lo, int hi) { return static_cast<uint8_t>(std::clamp(v, lo, hi)); }

}  // namespace

void sanitize_panel(Panel& p) {
  terminate(p.title);
  terminate(p.path);
  terminate(p.group_mask);
  terminate(p.land_on);
  terminate(p.filter_mask);
  terminate(p.hook_dir);
  for (auto& slot : p.mask_history) terminate(slot);
  if (p.view_mode > VIEW_QUICK) p.view_mode = VIEW_BRIEF;
  if (p.prev_view_mode > VIEW_FULL) p.prev_view_mode = VIEW_BRIEF;
  if (p.sort_mode > SORT_UNSORTED) p.sort_mode = SORT_NAME;
  if (p.filter_kind > FILTER_CUSTOM) p.filter_kind = FILTER_ALL;
  if (p.drive < 1 || p.drive > 26) p.drive = 3;
  WindowSpec& w = p.window;
  if (w.frame_style < FRAME_NONE || w.frame_style > FRAME_DOUBLE) w.frame_style = FRAME_DOUBLE;
  // A frame needs two rows and two columns; every cell must lie on the largest screen.
  w.top = clamp_coord(w.top, 1, PC_MAX_ROWS - 2);
  // Top and left are settled before bottom and right, whose lower limits depend on them. An
  // all-zero window becomes rows 1 to 3 and columns 1 to 3.
  w.bottom = clamp_coord(w.bottom, w.top + 2, PC_MAX_ROWS);
  w.left = clamp_coord(w.left, 1, PC_MAX_COLS - 2);
  w.right = clamp_coord(w.right, w.left + 2, PC_MAX_COLS);
  // An upper limit by 13-column name columns: rows 1 to 23 and columns 1 to 40 allow 22 * (39 /
  // 13) = 66 entries.
  int most = (w.bottom - w.top) * std::max(1, (w.right - w.left) / 13);
  if (p.visible_count > most) p.visible_count = static_cast<uint16_t>(most);
}

void panel_geometry() {
  const int C = settings.screen_columns, R = settings.screen_rows;
  const uint32_t opt = settings.options;
  const int first_row = opt & OPT_MENU_BAR ? 2 : 1;
  auto order = ring_order();
  // The top row of the first ring panel tells whether the layout was made with the menu bar. If
  // that no longer matches the option, all four panels move one row, the user-positioned ones too.
  int shift = 0;
  if (order[0]->window.top == 1 && (opt & OPT_MENU_BAR)) shift = 1;
  if (order[0]->window.top == 2 && !(opt & OPT_MENU_BAR)) shift = -1;
  if (shift)
    for (Panel* p : order) {
      p->window.top = static_cast<uint8_t>(p->window.top + shift);
      p->window.bottom = static_cast<uint8_t>(p->window.bottom + shift);
    }
  for (Panel* p : order) {
    WindowSpec& w = p->window;
    if (p->flags & PF_USER_POSITIONED) {
      // Kept where the user put it, but on a smaller screen moved back onto it whole.
      auto fit = [](uint8_t& lo, uint8_t& hi, int size) {
        // Keeps the size where it can: 60 to 90 on 80 columns becomes 50 to 80. A window larger
        // than the screen starts at 1 and is cut.
        if (hi > size) {
          lo = static_cast<uint8_t>(std::max(1, lo - (hi - size)));
          hi = static_cast<uint8_t>(size);
        }
      };
      fit(w.top, w.bottom, R);
      fit(w.left, w.right, C);
      p->flags |= PF_REDRAW;
      continue;
    }
    const WindowSpec was = w;
    int top = w.top;
    // A panel that stood just right of the middle (its left edge one past its width) stays
    // there when the screen's width changes.
    int left = w.left;
    // With columns 41 to 80, 80 - 41 + 2 = 41 matches; at 132 columns the panel then runs from 67
    // to 132.
    if (left > 1 && left == w.right - w.left + 2) left = C / 2 + 1;
    int right = left + C / 2 - 1;
    bool lower = top > first_row;
    // On 25 rows a lower panel starts at 23 / 2 + 1 = 12.
    if (lower) top = (R - 2) / 2 + 1;
    int bottom = opt & OPT_FULL_SCREEN ? R - 2
                 : lower               ? top + (R - 3) / 2 - 1
                                       : top + (2 * R - 6) / 3;
    // A shown panel at or below this one in the same column overrides even the full-screen height:
    // on 25 rows a panel at row 1 then ends at 1 + 11 - 1 = 11.
    for (const Panel* o : order)
      if (o != p && (o->flags & PF_ON) && o->window.left == left && o->window.top >= top)
        bottom = top + (R - 3) / 2 - 1;
    // Rows 1 to 23 with the mini status give 23 - 1 - 4 = 18 entries, and brief view in 40 columns
    // triples that to 54. The count is stored even if the window stays put, as the view mode or
    // mini status may have changed.
    int visible = bottom - top - (opt & OPT_MINI_STATUS ? 4 : 2);
    if (p->view_mode == VIEW_BRIEF) visible *= (right - left) / 13;
    p->visible_count = static_cast<uint16_t>(std::max(0, visible));
    w.top = static_cast<uint8_t>(top);
    w.left = static_cast<uint8_t>(left);
    w.bottom = static_cast<uint8_t>(bottom);
    w.right = static_cast<uint8_t>(right);
    // Only a real change resets the cursor and asks for a save, so repeated calls with the same
    // layout leave both alone.
    if (w.top != was.top || w.left != was.left || w.bottom != was.bottom || w.right != was.right) {
      // Entry references point into the table, whose start is the table's own reference.
      p->current_entry = p->first_shown = p->file_table;
      p->flags |= PF_REDRAW;
      settings.state |= ST_REDRAW_ALL;
      setup_auto_save();
    }
  }
}
