#include "box_move.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "input.h"
#include "pc.h"
#include "ui_state.h"

namespace {

size_t cell_at(int row, int col) { return cell_offset(row, col); }

BoxRect node_rect(const BoxNode* n) {
  if (n->spec.top == 0) return {1, 1, screen_info.rows, screen_info.columns};  // a whole-screen save
  return box_saved_rect(n->spec);
}

bool contains(const BoxRect& outer, const BoxRect& inner) {
  return inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
         inner.right <= outer.right;
}

int screen_cell_count() { return static_cast<int>(screen_image_bytes() / 2); }

// Cells of the mover's own, whose host characters are kept beside them.
class Cells {
 public:
  explicit Cells(int count) : bytes_(static_cast<size_t>(count) * 2) { pc_add_plane(bytes_.data(), count); }
  ~Cells() { pc_drop_plane(bytes_.data()); }
  Cells(const Cells&) = delete;
  Cells& operator=(const Cells&) = delete;
  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }

 private:
  std::vector<uint8_t> bytes_;
};

// What lies under the box: a private whole-screen copy of the node's save, or of the screen
// outside a node that saved only its rectangle.
void under_image(const BoxNode* n, Cells& u) {
  if (n->flags & BOX_WHOLE_SCREEN) {
    copy_cells(u.data(), n->buffer, screen_cell_count());
    return;
  }
  copy_cells(u.data(), screen_cells(), screen_cell_count());
  BoxRect r = node_rect(n);
  for (int row = r.top; row <= r.bottom; ++row)
    copy_cells(u.data() + cell_at(row, r.left), n->buffer + cell_at(row, r.left), r.right - r.left + 1);
}

class Mover {
 public:
  Mover(WindowSpec& spec, const BoxNode* node)
      : logical_(spec), h0_(spec.bottom - spec.top + 1), w0_(spec.right - spec.left + 1), cells_(h0_ * w0_) {
    under_image(node, under_);
    for (int r = 0; r < h0_; ++r)
      for (int c = 0; c < w0_; ++c)
        if (const uint8_t* cell = scr_cell(spec.top + r, spec.left + c))
          copy_cells(cells_.data() + static_cast<size_t>(r * w0_ + c) * 2, cell, 1);
  }

  // A move or resize by whole steps; refused when it would leave the screen or make a side of 2.
  bool change(int dtop, int dleft, int dbottom, int dright) {
    int t = logical_.top + dtop, l = logical_.left + dleft;
    int b = logical_.bottom + dbottom, r = logical_.right + dright;
    if (t < 1 || l < 1 || b > screen_info.rows || r > screen_info.columns) return false;
    if (b - t + 1 < 3 || r - l + 1 < 3) return false;
    logical_.top = box_coord(t), logical_.left = box_coord(l);
    logical_.bottom = box_coord(b), logical_.right = box_coord(r);
    draw(true);
    return true;
  }
  void frame(int style) {
    logical_.frame_style = static_cast<int16_t>(style);
    draw(true);
  }
  void cycle_shadow() {
    uint8_t f = logical_.flags & (WF_SHADOW | WF_SHADOW_ABOVE);
    uint8_t next = f == 0 ? WF_SHADOW : f == WF_SHADOW ? WF_SHADOW_ABOVE : 0;
    logical_.flags = static_cast<uint8_t>((logical_.flags & ~(WF_SHADOW | WF_SHADOW_ABOVE)) | next);
    draw(true);
  }

  // The screen from the under-image, the box's cells at its place (blank where it grew), its
  // frame (blinking while it moves) and its shadow.
  void draw(bool moving) {
    copy_cells(screen_cells(), under_.data(), screen_cell_count());
    const WindowSpec& s = logical_;
    const uint8_t blank = make_attr(s.body_bg, s.body_fg);
    for (int r = 0; r <= s.bottom - s.top; ++r)
      for (int c = 0; c <= s.right - s.left; ++c) {
        uint8_t* cell = scr_cell(s.top + r, s.left + c);
        if (!cell) continue;
        if (r < h0_ - 1 && c < w0_ - 1) {
          copy_cells(cell, cells_.data() + static_cast<size_t>(r * w0_ + c) * 2, 1);
        } else {
          pc_put_char(cell, ' ', 0);
          cell[1] = blank;
        }
      }
    WindowSpec drawn = s;
    drawn.fill_char = 0;
    drawn.flags &= static_cast<uint8_t>(~(WF_SHADOW | WF_SHADOW_ABOVE | WF_MARGIN));
    if (moving) drawn.frame_fg = static_cast<uint8_t>((s.frame_fg & 15) + 16);
    if (drawn.frame_style != FRAME_NONE) win_open(SAVE_NONE, &drawn);
    if (s.flags & (WF_SHADOW | WF_SHADOW_ABOVE)) {
      WindowSpec shadow{};
      shadow.frame_style = FRAME_NONE;
      shadow.top = s.top, shadow.left = s.left, shadow.bottom = s.bottom, shadow.right = s.right;
      shadow.flags = s.flags & (WF_SHADOW | WF_SHADOW_ABOVE);
      win_open(SAVE_NONE, &shadow);
    }
  }

  const WindowSpec& spec() const { return logical_; }
  const Cells& under() const { return under_; }

 private:
  WindowSpec logical_;
  int h0_, w0_;
  Cells under_{PC_PAGE_CELLS};
  Cells cells_;
};

struct Pointer {
  int row, col;
  bool left, right;
};
Pointer pointer() {
  MouseResult m{};
  call_mouse_driver(&m, 3, 0, 0, 0);
  return {(m.dx + 8) / 8, (m.cx + 8) / 8, (m.bx & 1) != 0, (m.bx & 2) != 0};
}

// Follows a drag with the left button from (row, col): the whole box, its right edge, its bottom
// edge or both, one step per row or column the pointer moves.
void drag(Mover& m, int row, int col) {
  const WindowSpec& s = m.spec();
  bool right = col == s.right, bottom = row == s.bottom;
  bool whole = !right && !bottom;
  for (;;) {
    Pointer p = pointer();
    if (!p.left || pc_input_closed()) return;
    while (p.row != row || p.col != col) {
      int dr = (p.row > row) - (p.row < row), dc = (p.col > col) - (p.col < col);
      if (whole) m.change(dr, dc, dr, dc);
      else m.change(0, 0, bottom ? dr : 0, right ? dc : 0);
      row += dr, col += dc;
    }
    pc_key_waiting();  // lets time pass and the pointer move
  }
}

}  // namespace

uint8_t* box_to_front(const WindowSpec* spec) {
  BoxNode* top = box_current();
  if (!spec || !top) return nullptr;
  BoxRect want = box_saved_rect(*spec);
  BoxNode* n = top;
  while (n && n != box_base() && !contains(node_rect(n), want)) n = n->prev;
  if (!n) return nullptr;
  if (n == box_base()) {
    copy_cells(scratch_screen(), screen_cells(), screen_cell_count());
    return scratch_screen();
  }
  if (n == top && (n->flags & BOX_WHOLE_SCREEN)) return n->buffer;
  // What the screen shows without this box: its own save inside its rectangle, except where a
  // newer box covers it; the newer box that lay first over it now lies over what it saved.
  Cells image(screen_cell_count());
  copy_cells(image.data(), screen_cells(), screen_cell_count());
  BoxRect own = node_rect(n);
  for (int row = own.top; row <= own.bottom; ++row)
    for (int col = own.left; col <= own.right; ++col) {
      size_t at = cell_at(row, col);
      BoxNode* first_over = nullptr;
      for (BoxNode* k = n->next; k && k != top->next; k = k->next)
        if (node_rect(k).contains(row, col)) {
          first_over = k;
          break;
        }
      copy_cells(first_over ? first_over->buffer + at : image.data() + at, n->buffer + at, 1);
    }
  copy_cells(n->buffer, image.data(), screen_cell_count());
  n->flags |= BOX_WHOLE_SCREEN;
  if (n != top) {
    n->prev->next = n->next;
    n->next->prev = n->prev;
    n->prev = top;
    n->next = top->next;
    if (top->next) top->next->prev = n;
    top->next = n;
    box_set_current(n);
  }
  return n->buffer;
}

int move_box(WindowSpec* spec, int on_top) {
  if (!spec || window_state() != 2) return -1;
  BoxNode* node = box_current();
  if (on_top) {
    if (!node || node == box_base()) return -1;
  } else if (!box_to_front(spec)) {
    return -1;
  }
  node = box_current();
  Mover m(*spec, node);
  int kind, row, col;
  cur_get(&kind, &row, &col);
  cur_shape(CUR_HIDDEN);
  m.draw(true);
  int last = EV_ESC;
  for (;;) {
    EventRecord ev{};
    int got = get_event(&ev, 0);
    if (got == EV_PRESS) {
      if (ev.code == 1) break;  // the right button ends it
      const WindowSpec& s = m.spec();
      if (ev.row() >= s.top && ev.row() <= s.bottom && ev.column() >= s.left && ev.column() <= s.right)
        drag(m, ev.row(), ev.column());
      continue;
    }
    if (got != EV_KEY) continue;
    switch (ev.code) {
      case '0': case '1': case '2': m.frame(ev.code - '0'); break;
      case EV_UP: m.change(-1, 0, -1, 0); break;
      case EV_DOWN: m.change(1, 0, 1, 0); break;
      case EV_LEFT: m.change(0, -1, 0, -1); break;
      case EV_RIGHT: m.change(0, 1, 0, 1); break;
      case EV_SHIFT + EV_UP: m.change(0, 0, -1, 0); break;
      case EV_SHIFT + EV_DOWN: m.change(0, 0, 1, 0); break;
      case EV_SHIFT + EV_LEFT: m.change(0, 0, 0, -1); break;
      case EV_SHIFT + EV_RIGHT: m.change(0, 0, 0, 1); break;
      case EV_INS: m.cycle_shadow(); break;
      case EV_ESC:
      case EV_TAB:
        last = ev.code;
        goto done;
    }
  }
done:
  m.draw(false);
  WindowSpec final_spec = *spec;
  final_spec.top = m.spec().top, final_spec.left = m.spec().left;
  final_spec.bottom = m.spec().bottom, final_spec.right = m.spec().right;
  final_spec.frame_style = m.spec().frame_style;
  final_spec.flags = static_cast<uint8_t>((spec->flags & ~(WF_SHADOW | WF_SHADOW_ABOVE)) |
                                          (m.spec().flags & (WF_SHADOW | WF_SHADOW_ABOVE)));
  *spec = final_spec;
  // The node now saves the box at its new place: what lies under it, the whole screen. A box no
  // node saved stays without one.
  if (node != box_base()) {
    node->spec = final_spec;
    copy_cells(node->buffer, m.under().data(), screen_cell_count());
    node->flags |= BOX_WHOLE_SCREEN;
  }
  cur_shape(kind);
  cur_move(row, col);
  return last;
}
