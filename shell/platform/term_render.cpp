#include "term_render.h"

#include <algorithm>
#include <cstring>

#include "cp866.h"
#include "pc_machine.h"

namespace {

// PC colour numbers to ANSI ones: blue and red, cyan and brown trade places.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_num(std::string& out, int n) {
  char buf[12];
  int len = 0;
  do {
    buf[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  while (len) out += buf[--len];
}

void move_to(std::string& out, int row, int col) {
  out += "\x1b[";
  append_num(out, row + 1);
  out += ';';
  append_num(out, col + 1);
  out += 'H';
}

}  // namespace

std::string sgr_of(uint8_t attr, bool mono) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 7;
  bool blink = attr & 0x80;
  std::string s = "\x1b[0";
  if (mono) {
    // Monochrome adapter rules: 0x70 reverse, foreground 1 underline, intensity bold.
    if (bg == 7 && (fg & 7) == 0) s += ";7";
    else if ((fg & 7) == 1) s += ";4";
    if (fg & 8) s += ";1";
    if ((fg & 7) == 0 && bg == 0) s += ";8";
  } else {
    s += ';';
    append_num(s, (fg & 8 ? 90 : 30) + kAnsi[fg & 7]);
    s += ';';
    append_num(s, 40 + kAnsi[bg]);
  }
  if (blink) s += ";5";
  s += 'm';
  return s;
}

void frame_from_video(TermFrame& f) {
  const PcState& st = pc_state();
  const PcVideo& v = st.bios;
  f.rows = v.rows;
  size_t bytes = static_cast<size_t>(v.rows) * PC_COLS * 2;
  std::memcpy(f.cells.data(), pc_video(0), bytes);
  f.cursor_row = v.cursor_row[0];
  f.cursor_col = v.cursor_col[0];
  f.cursor_visible = !(v.cursor_start & 0x20) && f.cursor_row < v.rows;
  f.cursor_block = v.cursor_start <= 1;
  const MouseDriver& m = st.mouse;
  if (m.pointer_visible()) {
    int r = m.cell_row() - 1, c = m.cell_col() - 1;
    if (r >= 0 && r < v.rows && c >= 0 && c < PC_COLS) {
      uint8_t* cell = &f.cells[(r * PC_COLS + c) * 2];
      uint16_t word = static_cast<uint16_t>(cell[0] | cell[1] << 8);
      word = static_cast<uint16_t>((word & m.screen_mask) ^ m.cursor_mask);
      cell[0] = word & 0xFF;
      cell[1] = word >> 8;
    }
  }
}

bool frame_equal(const TermFrame& a, const TermFrame& b) {
  return a.rows == b.rows && a.cursor_visible == b.cursor_visible &&
         a.cursor_block == b.cursor_block && a.cursor_row == b.cursor_row &&
         a.cursor_col == b.cursor_col &&
         std::memcmp(a.cells.data(), b.cells.data(), static_cast<size_t>(a.rows) * PC_COLS * 2) == 0;
}

void render_frame(TermRenderer& r, const TermFrame& f, std::string& out) {
  if (r.valid && frame_equal(f, r.last)) return;
  bool whole = !r.valid || r.last.rows != f.rows;
  std::string body;
  if (whole) body += "\x1b[0m\x1b[2J";
  int cur_row = -1, cur_col = -1;
  int cur_attr = -1;
  int rows = std::min(f.rows, r.height), cols = std::min(PC_COLS, r.width);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      size_t i = static_cast<size_t>(row * PC_COLS + col) * 2;
      uint8_t ch = f.cells[i], attr = f.cells[i + 1];
      if (!whole && ch == r.last.cells[i] && attr == r.last.cells[i + 1]) continue;
      if (row != cur_row || col != cur_col) move_to(body, row, col);
      if (attr != cur_attr) {
        body += sgr_of(attr, r.mono);
        cur_attr = attr;
      }
      utf8_append(body, cp866_glyph(ch));
      cur_row = row;
      cur_col = col + 1;
      // After the last column the terminal's cursor waits to wrap: place it anew.
      if (cur_col >= cols) cur_row = -1;
    }
  }
  bool cursor_changed = whole || f.cursor_visible != r.last.cursor_visible ||
                        f.cursor_row != r.last.cursor_row || f.cursor_col != r.last.cursor_col;
  if (!body.empty() || cursor_changed) {
    if (f.cursor_visible && f.cursor_row < rows && f.cursor_col < cols) {
      int shape = f.cursor_block ? 2 : 4;
      if (shape != r.shape) {
        body += "\x1b[";
        append_num(body, shape);
        body += " q";
        r.shape = shape;
      }
      move_to(body, f.cursor_row, f.cursor_col);
      if (!r.cursor_shown || whole) body += "\x1b[?25h";
      r.cursor_shown = true;
    } else if (r.cursor_shown || whole) {
      body += "\x1b[?25l";
      r.cursor_shown = false;
    }
  }
  if (!body.empty()) {
    if (r.sync) out += "\x1b[?2026h";
    out += body;
    if (r.sync) out += "\x1b[?2026l";
  }
  r.last = f;
  r.valid = true;
}

std::string repaint_of_video(bool mono, int width, int height) {
  TermRenderer r;
  r.sync = false;
  r.mono = mono;
  r.width = width;
  r.height = height;
  TermFrame f;
  frame_from_video(f);
  f.cursor_visible = false;
  std::string out;
  render_frame(r, f, out);
  const PcVideo& v = pc_bios();
  out += "\x1b[0m";
  move_to(out, v.cursor_row[0], v.cursor_col[0]);
  return out;
}
