/*
 * Runs a loop that moves a cursor over a box already on screen and steps the colours of whatever
 * lies under it. The box's own colours change in a working copy that goes back to the caller on
 * Esc, while an item's byte is changed in place at once. Each pass places the cursor, lets hint
 * work out the part under it, then turns a key or mouse press into a move or a call to change.
 * change relies on the part that hint stored, so hint must run between a move and the next change.
 */
#include "colour_edit.h"

#include <algorithm>
#include <cstring>

#include "input.h"

namespace {

// Attributes only; black on black too, which the text calls read as "keep the colours".
void recolour(int row, int col, uint8_t attr, int count) {
  for (int i = 0; i < count; ++i)
    if (uint8_t* cell = scr_cell(row, col + i)) cell[1] = attr;
}

enum Part { PART_NONE = -4, PART_TITLE = -3, PART_BORDER = -2, PART_WINDOW = -1 };

struct Editor {
  WindowSpec spec;
  ColourItem* items;
  int count;
  int height, width, margin;
  int row, col;  // relative to the top-left corner
  int part = PART_NONE;

  // The title's columns on the top row, as the box draws it.
  bool on_title(int r, int c) const {
    // These offsets match the columns draw_title uses, less the box's left. In a box 21 wide a
    // five-letter title covers 8 to 12 when centred and 15 to 19 on the right.
    const char* t = spec_title(spec);
    if (r != 0 || !t || !*t) return false;
    int n = std::min<int>(static_cast<int>(std::strlen(t)), width - 2);
    int first = (spec.flags & WF_TITLE_LEFT)    ? 1
                : (spec.flags & WF_TITLE_RIGHT) ? width - 1 - n
                                                : (width - n) / 2;
    return n > 0 && c >= first && c < first + n;
  }
  bool on_frame(int r, int c) const {
    return r == 0 || r == height - 1 || c == 0 || c == width - 1;
  }
  int item_at(int r, int c, int from) const {
    // The search runs from the end, so where items overlap the later one wins.
    for (int i = from; i >= 0; --i) {
      const ColourItem& it = items[i];
      if (r >= it.top && r <= it.bottom && c >= it.left && c <= it.right) return i;
    }
    return PART_WINDOW;
  }
  int part_at(int r, int c) const {
    // The title lies on the top frame row, so it has to be tested before the frame.
    if (on_title(r, c)) return PART_TITLE;
    if (on_frame(r, c)) return PART_BORDER;
    return item_at(r, c, count - 1);
  }

  void hint() {
    int p = part_at(row, col);
    if (p == part) return;
    part = p;
    int last = screen_info.rows;
    scr_fill(last, 1, ' ', 0, 7, screen_info.columns, 0);
    const char* label = p == PART_TITLE ? "Title..." : p == PART_BORDER ? "Border..." : p == PART_WINDOW ? "Window..." : items[p].label;
    if (label) scr_text(last, 1, label, 0, 7, 0);
  }

  // Recolours item i's rectangle, leaving out the cells of items later in the list.
  void paint_item(int i) {
    const ColourItem& it = items[i];
    uint8_t b = *it.colour;
    for (int r = it.top; r <= it.bottom; ++r)
      for (int c = it.left; c <= it.right; ++c)
        if (item_at(r, c, count - 1) == i) recolour(spec.top + r, spec.left + c, b & 0x7F, 1);
  }

  void change(int dfg, int dbg) {
    // Foreground wraps within 0 to 15 and background within 0 to 7. Adding the modulus first keeps
    // a step down from 0 positive: (0 - 1 + 16) % 16 is 15.
    auto step = [&](uint8_t& bg, uint8_t& fg) {
      if (dfg) fg = static_cast<uint8_t>(((fg & 15) + dfg + 16) % 16);
      if (dbg) bg = static_cast<uint8_t>(((bg & 7) + dbg + 8) % 8);
    };
    if (part == PART_TITLE || part == PART_BORDER) {
      if (part == PART_TITLE) step(spec.title_bg, spec.title_fg);
      else step(spec.frame_bg, spec.frame_fg);
      WindowSpec redraw = spec;
      redraw.fill_char = 0;  // the frame and title only: the interior stays
      redraw.flags &= static_cast<uint8_t>(~(WF_SHADOW | WF_SHADOW_ABOVE | WF_MARGIN));
      // SAVE_NONE leaves the box stack as it is, so the caller's win_close still matches its own
      // open.
      win_open(SAVE_NONE, &redraw);
    } else if (part == PART_WINDOW) {
      step(spec.body_bg, spec.body_fg);
      for (int r = 1; r <= height - 2; ++r)
        recolour(spec.top + r, spec.left + 1, make_attr(spec.body_bg, spec.body_fg), width - 2);
      // The items keep their own colours over the new body colours.
      for (int i = 0; i < count; ++i) paint_item(i);
    } else if (part >= 0) {
      uint8_t b = *items[part].colour, bg = b >> 4, fg = b & 15;
      step(bg, fg);
      *items[part].colour = colour_byte(bg, fg);
      paint_item(part);
    }
  }
};

bool both_buttons() {
  MouseResult r{};
  // Function 3 of the mouse driver reports the buttons held now in BX, bit 0 for the left and bit
  // 1 for the right.
  call_mouse_driver(&r, 3, 0, 0, 0);
  return (r.bx & 3) == 3;
}

}  // namespace

int edit_colours(WindowSpec* box, ColourItem* items, int count, int /*mode: drawn already*/) {
  if (!box) return 0;
  // A null item list counts as empty. The cursor starts on the frame's corner, or at 1, 1 when the
  // box has no frame.
  Editor e{*box, items, items ? std::max(count, 0) : 0, box->bottom - box->top + 1,
           box->right - box->left + 1, box->frame_style == FRAME_NONE ? 1 : 0, 0, 0};
  e.row = e.col = e.margin;
  int kind, row, col;
  cur_get(&kind, &row, &col);
  cur_shape(CUR_UNDERLINE);
  for (;;) {
    cur_move(e.spec.top + e.row, e.spec.left + e.col);
    e.hint();
    EventRecord ev{};
    int got = get_event(&ev, 0);
    uint16_t key = ev.code;
    // Both buttons held end the editor; otherwise a press with code 0 steps the background and any
    // other press the foreground.
    if (got == EV_PRESS) key = both_buttons() ? EV_ESC : ev.code == 0 ? EV_SHIFT + EV_UP : EV_SHIFT + EV_RIGHT;
    else if (got != EV_KEY) continue;
    const int last_row = e.height - 1 + e.margin - 1, last_col = e.width - 1 + e.margin - 1;
    switch (key) {
      case EV_UP: e.row = std::max(e.margin, e.row - 1); break;
      case EV_DOWN: e.row = std::min(last_row, e.row + 1); break;
      case EV_LEFT: e.col = std::max(e.margin, e.col - 1); break;
      case EV_RIGHT: e.col = std::min(last_col, e.col + 1); break;
      case EV_SHIFT + EV_RIGHT: e.change(1, 0); break;
      case EV_SHIFT + EV_LEFT: e.change(-1, 0); break;
      case EV_SHIFT + EV_UP: e.change(0, 1); break;
      case EV_ESC:
        // There is no cancel: Esc stores the three pairs, and the items' bytes were written as
        // they changed.
        box->body_bg = e.spec.body_bg, box->body_fg = e.spec.body_fg;
        box->frame_bg = e.spec.frame_bg, box->frame_fg = e.spec.frame_fg;
        box->title_bg = e.spec.title_bg, box->title_fg = e.spec.title_fg;
        cur_shape(kind);
        cur_move(row, col);
        return 0;
      default:
        if (key > 512) e.change(0, -1);  // Shift+Down and every other shifted key
        break;
    }
  }
}
