// The box stack: win_open saves what a box covers and draws it; win_close puts it back.
#include <algorithm>
#include <cstring>
#include <new>

#include "pc.h"
#include "ui_state.h"

namespace {

// The stack is a doubly linked list from g_base, with g_current as the top open box. The base node
// stands for the screen with nothing open, so win_close refuses to pop it. Nodes after g_current
// are spares that push takes first.
BoxNode* g_base = nullptr;
BoxNode* g_current = nullptr;

// Frame pieces by style 0..2: top-left, top, top-right, left, bottom-right, bottom, bottom-left,
// right.
constexpr uint8_t kFrames[3][8] = {
    {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
    {0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC4, 0xC0, 0xB3},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xCD, 0xC8, 0xBA},
};

BoxNode* new_node(uint8_t* buffer, uint16_t flags) {
  auto* n = new (std::nothrow) BoxNode{};
  if (!n) return nullptr;
  n->buffer = buffer;
  n->flags = flags;
  return n;
}

struct Rect {
  int top, left, bottom, right;
};

// The cells a box covers, its shadow included, clipped to the screen.
Rect saved_rect(const WindowSpec& s) {
  // With WF_SHADOW, a box at rows 5 to 10, columns 10 to 30 saves rows 5 to 11, columns 10 to 32.
  // The rectangle must cover what draw_shadow recolours, or win_close would leave shadow behind.
  Rect r{s.top, s.left, s.bottom, s.right};
  if (s.flags & WF_SHADOW) {
    r.bottom += 1;
    r.right += 2;
  }
  if (s.flags & WF_SHADOW_ABOVE) {
    r.top -= 1;
    r.right += 2;
  }
  r.top = std::max(r.top, 1);
  r.left = std::max(r.left, 1);
  r.bottom = std::min<int>(r.bottom, screen_info.rows);
  r.right = std::min<int>(r.right, screen_info.columns);
  return r;
}

void copy_rect(uint8_t* to, const uint8_t* from, const Rect& r) {
  // Clipping can leave no columns, which would make the count below zero or negative; a rectangle
  // without rows simply skips the loop.
  if (r.right < r.left) return;
  for (int row = r.top; row <= r.bottom; ++row) {
    size_t off = cell_offset(row, r.left);
    copy_cells(to + off, from + off, r.right - r.left + 1);
  }
}

size_t screen_bytes() { return screen_image_bytes(); }

int push(int save_mode, const WindowSpec* spec) {
  BoxNode* next = g_current->next;
  if (!next) {
    auto* buf = new_buffer();
    next = buf ? new_node(buf, BOX_ON_DEMAND) : nullptr;
    if (!next) {
      free_buffer(buf);
      return -3;
    }
    next->prev = g_current;
    g_current->next = next;
  }
  g_current = next;
  next->flags &= static_cast<uint16_t>(~BOX_WHOLE_SCREEN);
  if (spec) {
    next->spec = *spec;
  } else {
    next->spec = WindowSpec{};
    next->spec.top = 0;
  }
  if (save_mode == SAVE_WHOLE || !spec) {
    next->flags |= BOX_WHOLE_SCREEN;
    copy_cells(next->buffer, screen_cells(), static_cast<int>(screen_bytes() / 2));
  } else {
    copy_rect(next->buffer, screen_cells(), saved_rect(*spec));
  }
  return 0;
}

void draw_shadow(const WindowSpec& s) {
  int rows = screen_info.rows, cols = screen_info.columns;
  bool below = s.flags & WF_SHADOW;
  // A shadow below a box at rows 5 to 10, columns 10 to 30 recolours row 11, columns 12 to 32,
  // then columns 31 and 32 of rows 6 to 10. A shadow above takes row 4 and rows 5 to 9 instead.
  int from_col = s.left + 2, to_col = std::min(s.right + 2, cols);
  if (below && s.bottom + 1 <= rows && s.bottom + 1 >= 1 && from_col <= to_col)
    scr_attr_run(s.bottom + 1, std::max(from_col, 1), SHADOW_ATTR, to_col - std::max(from_col, 1) + 1, 0);
  if (!below && s.top >= 2 && s.top - 1 <= rows && from_col <= to_col)
    scr_attr_run(s.top - 1, std::max(from_col, 1), SHADOW_ATTR, to_col - std::max(from_col, 1) + 1, 0);
  if (s.right >= cols) return;
  int r1 = below ? s.top + 1 : s.top;
  int r2 = below ? s.bottom : s.bottom - 1;
  r1 = std::max(r1, 1);
  r2 = std::min(r2, rows);
  if (r2 < r1) return;
  int width = (s.right + 1 == cols) ? 1 : 2;
  for (int row = r1; row <= r2; ++row) scr_attr_run(row, s.right + 1, SHADOW_ATTR, width, 0);
}

void draw_frame(const WindowSpec& s) {
  const uint8_t* p = kFrames[s.frame_style];
  uint8_t a = make_attr(s.frame_bg, s.frame_fg);
  auto put = [&](int row, int col, uint8_t ch) {
    if (scr_cell(row, col)) put_cell(row, col, ch, a);
  };
  for (int c = s.left + 1; c < s.right; ++c) {
    put(s.top, c, p[1]);
    put(s.bottom, c, p[5]);
  }
  for (int r = s.top + 1; r < s.bottom; ++r) {
    put(r, s.left, p[3]);
    put(r, s.right, p[7]);
  }
  put(s.top, s.left, p[0]);
  put(s.top, s.right, p[2]);
  put(s.bottom, s.right, p[4]);
  put(s.bottom, s.left, p[6]);
}

void draw_title(const WindowSpec& s) {
  const char* t = spec_title(s);
  if (!t || !*t) return;
  int width = s.right - s.left + 1;
  // Two columns are kept back for the corners. In a box at columns 10 to 30 a five-letter title
  // starts at 18 centred, 11 on the left and 25 on the right.
  int n = std::min<int>(static_cast<int>(std::strlen(t)), width - 2);
  if (n <= 0) return;
  int col = (s.flags & WF_TITLE_LEFT)    ? s.left + 1
            : (s.flags & WF_TITLE_RIGHT) ? s.right - n
                                         : s.left + (width - n) / 2;
  uint8_t a = make_attr(s.title_bg, s.title_fg);
  for (int i = 0; i < n; ++i)
    if (scr_cell(s.top, col + i)) put_cell(s.top, col + i, static_cast<uint8_t>(t[i]), a);
}

bool valid(const WindowSpec& s) {
  // A frame needs two rows and two columns; FRAME_NONE allows a single cell. A box partly off the
  // screen passes, since saving and drawing clip it, but one wholly outside fails.
  int f = s.frame_style == FRAME_NONE ? 0 : 1;
  if (s.frame_style < -1 || s.frame_style > 2) return false;
  return !(s.bottom < s.top + f || s.right < s.left + f || s.bottom <= 0 || s.right <= 0 ||
           s.top > screen_info.rows || s.left > screen_info.columns);
}

}  // namespace

uint8_t* new_buffer() {
  auto* buf = new (std::nothrow) uint8_t[PC_PAGE_BYTES];
  // The buffer is registered as a plane here, so it must go back through free_buffer, not a bare
  // delete[].
  if (buf) pc_add_plane(buf, PC_PAGE_CELLS);
  return buf;
}

void free_buffer(uint8_t* buf) {
  if (!buf) return;
  pc_drop_plane(buf);
  delete[] buf;
}

void copy_box_rect(uint8_t* to, const uint8_t* from, const WindowSpec& spec) {
  copy_rect(to, from, saved_rect(spec));
}

bool box_spec_valid(const WindowSpec& s) { return valid(s); }

BoxRect box_saved_rect(const WindowSpec& s) {
  Rect r = saved_rect(s);
  return {r.top, r.left, r.bottom, r.right};
}

void copy_cells(uint8_t* to, const uint8_t* from, int cells) {
  std::memmove(to, from, static_cast<size_t>(cells) * 2);
  // The same range goes to pc_move_chars, so that what the pc layer keeps beside the cell bytes
  // moves with them; a plain memmove of cells would miss it.
  pc_move_chars(to, from, cells);
}

BoxNode* box_base() { return g_base; }
BoxNode* box_current() { return g_current; }
void box_set_current(BoxNode* node) { g_current = node; }
uint8_t* scratch_screen() { return pc_video(1); }

BoxNode* build_nodes(int count) {
  release_nodes();
  BoxNode* prev = nullptr;
  int page = 0;
  for (int i = 0; i < count; ++i) {
    uint8_t* buf;
    uint16_t flags = 0;
    // Page 1 is the scratch screen, so no node may use it. With 4 video pages, nodes 0 to 2 get
    // pages 0, 2 and 3, and node 3 gets a heap buffer.
    if (page == 1) ++page;
    if (page < screen_info.pages) {
      buf = pc_video(page++);
    } else {
      buf = new_buffer();
      if (!buf) {
        release_nodes();
        return nullptr;
      }
      flags = 0x100;  // owns a heap buffer, kept across pops
    }
    BoxNode* n = new_node(buf, flags);
    if (!n) {
      // The buffer has no node yet, so release_nodes would not find it.
      if (flags) free_buffer(buf);
      release_nodes();
      return nullptr;
    }
    n->prev = prev;
    if (prev) prev->next = n;
    else g_base = n;
    prev = n;
  }
  g_current = g_base;
  return g_base;
}

void release_nodes() {
  BoxNode* n = g_base;
  while (n) {
    BoxNode* next = n->next;
    if (n->flags & (BOX_ON_DEMAND | 0x100)) free_buffer(n->buffer);
    delete n;
    n = next;
  }
  g_base = g_current = nullptr;
}

int win_open(int save_mode, const WindowSpec* spec) {
  if (ui_screen.state != 2 || !g_current) return -2;
  if (!spec) {
    if (push(SAVE_WHOLE, nullptr) < 0) {
      ui_complain("No memory to save screen");
      return -3;
    }
    return 0;
  }
  WindowSpec s = *spec;
  // The margin is a frameless box one row and three columns larger each way, opened by a recursive
  // call that does the save and draws the shadow. The inner box then uses SAVE_NONE, so one
  // win_close removes both. Rows 5 to 10, columns 10 to 30 become rows 4 to 11, columns 7 to 33.
  if (s.flags & WF_MARGIN) {
    WindowSpec m = s;
    m.top = box_coord(s.top - 1);
    m.bottom = static_cast<uint8_t>(s.bottom + 1);
    m.left = box_coord(s.left - 3);
    m.right = static_cast<uint8_t>(s.right + 3);
    m.frame_style = FRAME_NONE;
    m.body_bg = s.frame_bg;
    m.body_fg = s.frame_fg;
    m.title = 0;  // the title belongs on the inner frame
    m.flags = static_cast<uint8_t>(s.flags & ~WF_MARGIN);
    int r = win_open(save_mode, &m);
    if (r) return r;
    save_mode = SAVE_NONE;
  }
  if (!valid(s)) {
    ui_complain("Invalid window parameters");
    return -4;
  }
  // The save must come before any drawing, or it would hold the box itself. SAVE_NONE pushes no
  // node, so such a box has no win_close of its own.
  if (save_mode != SAVE_NONE && push(save_mode, &s) < 0) {
    ui_complain("No memory to save screen");
    return -3;
  }
  if (s.fill_char) {
    Interior in = interior_of(&s);
    uint8_t a = make_attr(s.body_bg, s.body_fg);
    for (int r = std::max(in.top, 1); r <= std::min<int>(in.bottom, screen_info.rows); ++r)
      for (int c = std::max(in.left, 1); c <= std::min<int>(in.right, screen_info.columns); ++c)
        put_cell(r, c, s.fill_char, a);
  }
  if ((s.flags & (WF_SHADOW | WF_SHADOW_ABOVE)) && !(s.flags & WF_MARGIN)) draw_shadow(s);
  if (s.frame_style != FRAME_NONE) draw_frame(s);
  draw_title(s);
  return 0;
}

int win_close() {
  if (ui_screen.state != 2 || !g_current) return -2;
  if (g_current == g_base) return -1;
  BoxNode* n = g_current;
  // After a resize boxes_follow_size saves and marks nodes as whole screens, so a box with a
  // rectangle can come this way too.
  if (n->flags & BOX_WHOLE_SCREEN) {
    copy_cells(screen_cells(), n->buffer, static_cast<int>(screen_bytes() / 2));
  } else if (n->spec.top != 0)
    copy_rect(screen_cells(), n->buffer, saved_rect(n->spec));
  g_current = n->prev;
  // Nodes made by push are unlinked and freed; those from build_nodes stay linked after the new
  // top, ready for the next push.
  if (n->flags & BOX_ON_DEMAND) {
    g_current->next = n->next;
    if (n->next) n->next->prev = g_current;
    free_buffer(n->buffer);
    delete n;
  }
  return 0;
}
