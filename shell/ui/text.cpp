// Text, fills, attributes, scrolling, clearing and reading of the screen.
#include <algorithm>
#include <cstring>
#include <new>

#include "host_text.h"
#include "pc.h"
#include "ui_state.h"

namespace {

bool ready() { return ui_screen.state == 2; }

// Shadow: black background, the foreground dimmed.
uint8_t shadow_of(uint8_t a) {
  uint8_t fg = a & 0x0F;
  if (fg >= 9) fg = static_cast<uint8_t>(fg - 8);
  else if (fg == 8) fg = 0;
  else fg = 8;
  return fg;
}

}  // namespace

int win_text(const WindowSpec* spec, int row, int col, const char* s, int bg, int fg, int flags) {
  if (!ready()) return -2;
  if (!s) s = "";
  Interior in = interior_of(spec);
  int h = in.height(), w = in.width();
  if (row < 1 || row > h || col > w || w <= 0) return 0;
  int max = flags & 0xFF;
  bool pad = flags & TX_PAD, wrap = flags & TX_WRAP;
  uint8_t a = make_attr(bg, fg);
  size_t len = std::strlen(s);
  int limit = max ? max : static_cast<int>(len);
  if (max && !pad) limit = std::min<int>(limit, static_cast<int>(len));
  int pos = 0;
  // Positions left of the interior are passed over.
  if (col <= 0) pos = std::min(limit, 1 - col), col = 1;
  int r = row, c = col, last_r = 0, last_c = 0;
  for (; pos < limit; ++pos) {
    if (c > w) {
      if (!wrap) break;
      c = 1;
      ++r;
    }
    int ar = in.top + r - 1, ac = in.left + c - 1;
    if (r > h || ar > screen_info.rows) break;
    if (ac <= screen_info.columns && ac >= 1 && ar >= 1) {
      uint8_t ch = pos < static_cast<int>(len) ? static_cast<uint8_t>(s[pos]) : ' ';
      put_cell(ar, ac, ch, a);
    }
    last_r = ar;
    last_c = ac;
    ++c;
  }
  if (last_r) cur_move(last_r, last_c + 1);
  return pos;
}

int win_host_text(const WindowSpec* spec, int row, int col, std::string_view text, int bg, int fg,
                  int cells) {
  if (!ready()) return -2;
  Interior in = interior_of(spec);
  const int h = in.height(), w = in.width();
  if (row < 1 || row > h || col > w || w <= 0) return 0;
  const uint8_t a = make_attr(bg, fg);
  const int end = cells > 0 ? col + cells : w + 1;  // the first column past the field
  const int ar = in.top + row - 1;
  auto put = [&](int c, uint8_t byte, char32_t ch) {
    const int ac = in.left + c - 1;
    if (c < 1 || c > w || ac < 1 || ac > screen_info.columns || ar < 1 || ar > screen_info.rows) return;
    uint8_t* cell = scr_cell(ar, ac);
    pc_put_char(cell, byte, ch);
    if (a) cell[1] = a;
  };
  int c = col;
  HostGlyph g;
  while (!text.empty() && c < end && c <= w) {
    text.remove_prefix(static_cast<size_t>(host_glyph(text, g)));
    if (!g.cells) continue;
    if (g.cells == 2 && (c + 1 >= end || c + 1 > w)) break;  // no room for both halves
    put(c++, g.byte, g.ch);
    if (g.cells == 2) put(c++, g.byte, PC_WIDE_RIGHT);
  }
  if (cells > 0)
    while (c < end && c <= w) put(c++, ' ', 0);
  if (c > col) cur_move(ar, in.left + c - 1);
  return c - col;
}

int win_text_own(const WindowSpec* spec, int row, int col, const char* s, int flags) {
  const WindowSpec* sp = spec ? spec : &ui_screen.full;
  return win_text(spec, row, col, s, sp->body_bg, sp->body_fg, flags);
}

int scr_text(int row, int col, const char* s, int bg, int fg, int flags) {
  return win_text(&ui_screen.full, row, col, s, bg, fg, flags);
}

int win_fill(const WindowSpec* spec, int row, int col, int ch, int bg, int fg, int count,
             int vertical) {
  if (!ready()) return -1;
  Interior in = interior_of(spec);
  int h = in.height(), w = in.width();
  // A start before the interior shortens the run.
  int& lead = vertical ? row : col;
  if (lead <= 0) {
    count -= 1 - lead;
    lead = 1;
  }
  if (count <= 0 || row > h || col > w || row < 1 || col < 1) return 0;
  count = std::min(count, vertical ? h - row + 1 : w - col + 1);
  uint8_t a = make_attr(bg, fg);
  int ar = in.top + row - 1, ac = in.left + col - 1, n = 0;
  if (!vertical) {
    // A row's cells lie side by side: one look at where the screen ends.
    if (uint8_t* p = scr_cell(ar, ac)) {
      n = std::min(count, screen_info.columns - ac + 1);
      for (int i = 0; i < n; ++i, p += 2) {
        p[0] = static_cast<uint8_t>(ch);
        if (a) p[1] = a;
      }
    }
  } else {
    for (; n < count; ++n) {
      if (!scr_cell(ar + n, ac)) break;
      put_cell(ar + n, ac, static_cast<uint8_t>(ch), a);
    }
  }
  if (n) cur_move(vertical ? ar + n : ar, vertical ? ac : ac + n);
  return n;
}

int scr_fill(int row, int col, int ch, int bg, int fg, int count, int vertical) {
  return win_fill(&ui_screen.full, row, col, ch, bg, fg, count, vertical);
}

int scr_attr_run(int row, int col, int attr, int count, int vertical) {
  if (!ready()) return -1;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    uint8_t* cell = scr_cell(vertical ? row + i : row, vertical ? col : col + i);
    if (!cell) continue;
    if (attr == SHADOW_ATTR) cell[1] = shadow_of(cell[1]);
    else if (attr) cell[1] = static_cast<uint8_t>(attr);
    ++n;
  }
  return n;
}

int scr_attr(int row, int col, int bg, int fg, int count, int vertical) {
  return scr_attr_run(row, col, make_attr(bg, fg), count, vertical);
}

int win_scroll(const WindowSpec* spec, int direction, int lines) {
  if (!ready()) return -1;
  const WindowSpec* sp = spec ? spec : &ui_screen.full;
  Interior in = interior_of(sp);
  in.top = std::max(in.top, 1);
  in.left = std::max(in.left, 1);
  in.bottom = std::min<int>(in.bottom, screen_info.rows);
  in.right = std::min<int>(in.right, screen_info.columns);
  int h = in.height(), w = in.width();
  if (h <= 0 || w <= 0) return 0;
  if (lines <= 0 || lines >= h) lines = h;
  uint8_t* cells = screen_cells();
  auto at = [&](int r) { return cells + ((r - 1) * PC_COLS + in.left - 1) * 2; };
  size_t bytes = static_cast<size_t>(w) * 2;
  if (direction == 1) {
    for (int r = in.top; r + lines <= in.bottom; ++r) {
      std::memmove(at(r), at(r + lines), bytes);
      pc_move_chars(at(r), at(r + lines), w);
    }
  } else {
    for (int r = in.bottom; r - lines >= in.top; --r) {
      std::memmove(at(r), at(r - lines), bytes);
      pc_move_chars(at(r), at(r - lines), w);
    }
  }
  uint8_t a = make_attr(sp->body_bg, sp->body_fg);
  int first = direction == 1 ? in.bottom - lines + 1 : in.top;
  for (int r = first; r < first + lines; ++r)
    for (int c = in.left; c <= in.right; ++c) put_cell(r, c, sp->fill_char, a);
  return 0;
}

int win_clear(const WindowSpec* spec) { return win_scroll(spec, 1, 0); }

int win_clear_area(const WindowSpec* spec, int row1, int col1, int row2, int col2) {
  if (!ready()) return -1;
  const WindowSpec* sp = spec ? spec : &ui_screen.full;
  Interior in = interior_of(sp);
  int h = in.height(), w = in.width();
  if (row1 == 0) row1 = 1;
  if (col1 == 0) col1 = 1;
  if (row2 == 0) row2 = h;
  if (col2 == 0) col2 = w;
  if (row1 < 1 || col1 < 1 || row2 > h || col2 > w || row2 < row1 || col2 < col1) return -1;
  uint8_t a = make_attr(sp->body_bg, sp->body_fg);
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c) {
      int ar = in.top + r - 1, ac = in.left + c - 1;
      if (scr_cell(ar, ac)) put_cell(ar, ac, sp->fill_char, a);
    }
  return 0;
}

int scr_clear(int bg, int fg) {
  if (!ready()) return -1;
  uint8_t a = make_attr(bg, fg);
  for (int r = 1; r <= screen_info.rows; ++r)
    for (int c = 1; c <= screen_info.columns; ++c) put_cell(r, c, ' ', a);
  return 0;
}

uint8_t* scr_save(uint8_t* buffer) {
  if (ui_screen.state == 0 || screen_info.rows == 0) return nullptr;
  if (!buffer) buffer = new (std::nothrow) uint8_t[PC_PAGE_BYTES];
  if (!buffer) return nullptr;
  std::memcpy(buffer, screen_cells(), static_cast<size_t>(screen_info.rows) * PC_COLS * 2);
  return buffer;
}

int scr_restore(const uint8_t* buffer) {
  if (!buffer) return -1;
  if (!ready()) return -1;
  std::memcpy(screen_cells(), buffer, static_cast<size_t>(screen_info.rows) * PC_COLS * 2);
  return 0;
}

void scr_free(uint8_t* buffer) { delete[] buffer; }

int scr_read(int row, int col, char* out, int count) {
  if (!ready() || !out) return -1;
  int n = 0;
  for (; n < count; ++n) {
    const uint8_t* cell = scr_cell(row, col + n);
    if (!cell) break;
    out[n] = static_cast<char>(cell[0]);
  }
  out[n] = 0;
  return n;
}

bool is_word_char(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF);
}

int scr_word_at(int row, int col, char* out) {
  if (!ready() || !out) return -1;
  if (row == 0 && col == 0) {
    row = ui_screen.cursor_row;
    col = ui_screen.cursor_col;
  }
  out[0] = 0;
  const uint8_t* cell = scr_cell(row, col);
  if (!cell || !is_word_char(cell[0])) return -1;
  int from = col, to = col;
  while (from > 1 && is_word_char(scr_cell(row, from - 1)[0])) --from;
  while (to < screen_info.columns && is_word_char(scr_cell(row, to + 1)[0])) ++to;
  int n = 0;
  for (int c = from; c <= to; ++c) out[n++] = static_cast<char>(scr_cell(row, c)[0]);
  out[n] = 0;
  return 0;
}
