#include "term_render.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "cp866.h"
#include "pc_machine.h"

namespace {

// Up to this many bytes a frame is not wrapped in a synchronized update: one write of it lands
// in the pseudo-terminal whole and the terminal reads it at once. A redraw of the whole screen
// is more.
constexpr size_t kSyncBytes = 2048;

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
  for (int row = 0; row < v.rows; ++row)
    for (int col = 0; col < PC_COLS; ++col) f.chars[static_cast<size_t>(row * PC_COLS + col)] = pc_shown_char(0, row, col);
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
      if ((word & 0xFF) != cell[0]) {
        // The pointer's own glyph replaces a host character, both halves of a wide one.
        const size_t i = static_cast<size_t>(r * PC_COLS + c);
        if (f.chars[i] == PC_WIDE_RIGHT) f.chars[i - 1] = 0;
        else if (f.chars[i] && c + 1 < PC_COLS && f.chars[i + 1] == PC_WIDE_RIGHT) f.chars[i + 1] = 0;
        f.chars[i] = 0;
      }
      cell[0] = word & 0xFF;
      cell[1] = word >> 8;
    }
  }
}

bool frame_equal(const TermFrame& a, const TermFrame& b) {
  return a.rows == b.rows && a.cursor_visible == b.cursor_visible &&
         a.cursor_block == b.cursor_block && a.cursor_row == b.cursor_row &&
         a.cursor_col == b.cursor_col &&
         std::memcmp(a.cells.data(), b.cells.data(), static_cast<size_t>(a.rows) * PC_COLS * 2) == 0 &&
         std::memcmp(a.chars.data(), b.chars.data(),
                     static_cast<size_t>(a.rows) * PC_COLS * sizeof(char32_t)) == 0;
}

namespace {

// A space shows only its background: such a cell can be erased instead of written. In
// monochrome, underline and reverse video would show on a space too.
bool erasable_attr(uint8_t attr, bool mono) {
  if (!mono) return true;
  const int fg = attr & 7, bg = (attr >> 4) & 7;
  return (fg != 1) && !(bg == 7 && fg == 0);
}

// A control sequence with one number, the number left out when it is 1.
void csi_num(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) append_num(out, n);
  out += final;
}

// Writes cells to the terminal with the fewest bytes it knows for moving and colouring.
struct Writer {
  std::string& out;
  bool mono;
  int row = -1, col = -1;  // the terminal's cursor; -1: unknown
  bool wrap_pending = false;
  int attr = -1;

  // The shortest way there: an absolute position, or from where the cursor is by the rows
  // (line feeds, up, down, a row number) and the columns (carriage return, back spaces,
  // right, left, a column number).
  void move(int to_row, int to_col) {
    if (row == to_row && col == to_col && !wrap_pending) return;
    std::string best = "\x1b[";
    if (to_row) append_num(best, to_row + 1);
    if (to_col) {
      best += ';';
      append_num(best, to_col + 1);
    }
    best += 'H';
    if (row >= 0 && col >= 0) {
      std::string vert;
      if (to_row > row && to_row - row <= 3) vert.assign(static_cast<size_t>(to_row - row), '\n');
      else if (to_row > row) csi_num(vert, to_row - row, 'B');
      else if (to_row < row) csi_num(vert, row - to_row, 'A');
      if (to_row != row) {
        std::string abs;
        csi_num(abs, to_row + 1, 'd');
        if (abs.size() < vert.size()) vert = abs;
      }
      // After the last column the terminal waits to wrap: only a carriage return or a column
      // number says where the cursor is then.
      std::string cr = "\r";
      if (to_col) csi_num(cr, to_col, 'C');
      std::string horiz;
      csi_num(horiz, to_col + 1, 'G');
      if (cr.size() <= horiz.size()) horiz = cr;
      if (!wrap_pending && to_col == col) {
        horiz.clear();
      } else if (!wrap_pending) {
        std::string rel;
        if (to_col > col) csi_num(rel, to_col - col, 'C');
        else if (col - to_col <= 3) rel.assign(static_cast<size_t>(col - to_col), '\b');
        else csi_num(rel, col - to_col, 'D');
        // On a tie: right rather than a column number, a return rather than going back.
        if (rel.size() < horiz.size() + (to_col > col)) horiz = rel;
      }
      // A carriage return goes first: it ends a pending wrap before any line feed.
      std::string rel = !horiz.empty() && horiz[0] == '\r' ? horiz + vert : vert + horiz;
      if (rel.size() < best.size()) best = rel;
    }
    out += best;
    row = to_row;
    col = to_col;
    wrap_pending = false;
  }

  void colour(uint8_t a) {
    if (a == attr) return;
    // Colours alone change by their own numbers; blink and the monochrome rules start over.
    if (attr < 0 || mono || ((attr ^ a) & 0x80)) {
      out += sgr_of(a, mono);
    } else {
      out += "\x1b[";
      const int fg = a & 0x0F, bg = (a >> 4) & 7;
      const bool fg_changed = fg != (attr & 0x0F), bg_changed = bg != ((attr >> 4) & 7);
      if (fg_changed) append_num(out, (fg & 8 ? 90 : 30) + kAnsi[fg & 7]);
      if (fg_changed && bg_changed) out += ';';
      if (bg_changed) append_num(out, 40 + kAnsi[bg]);
      out += 'm';
    }
    attr = a;
  }

  // One glyph written at the cursor, `wide` taking two cells; after the last column the
  // terminal waits to wrap.
  void put(char32_t glyph, int cols, bool wide = false) {
    utf8_append(out, glyph);
    col += wide ? 2 : 1;
    if (col >= cols) {
      col = cols - 1;
      wrap_pending = true;
    }
  }

  // The character just written `count` times more (CSI b), when that is shorter. The caller
  // keeps the cursor off the last column: a terminal may think a wrap waits after a repeat
  // that ends next to it.
  bool repeat(uint8_t ch, int count) {
    std::string one;
    utf8_append(one, cp866_glyph(ch));
    std::string rep;
    csi_num(rep, count, 'b');
    if (rep.size() >= one.size() * static_cast<size_t>(count)) return false;
    out += rep;
    col += count;
    return true;
  }

  // Blanks `count` cells from the cursor in the current colours, the cursor staying: to the end
  // of the line when that is the terminal's edge, else by count.
  void erase(int count, bool to_line_end) {
    if (to_line_end) {
      out += "\x1b[K";
    } else {
      out += "\x1b[";
      if (count > 1) append_num(out, count);
      out += 'X';
    }
  }
};

}  // namespace

void render_frame(TermRenderer& r, const TermFrame& f, std::string& out) {
  if (r.valid && frame_equal(f, r.last)) return;
  const bool whole = !r.valid || r.last.rows != f.rows;
  const int rows = std::min(f.rows, r.height), cols = std::min(PC_COLS, r.width);
  auto cell = [&](int row, int col) { return &f.cells[static_cast<size_t>(row * PC_COLS + col) * 2]; };
  auto chr = [](const TermFrame& fr, int row, int col) { return fr.chars[static_cast<size_t>(row * PC_COLS + col)]; };
  auto blank_at = [&](int row, int col) {
    const uint8_t* c = cell(row, col);
    return !chr(f, row, col) && cp866_glyph(c[0]) == U' ' && erasable_attr(c[1], r.mono);
  };
  // What the terminal is sent for a cell.
  auto glyph_at = [&](int row, int col) {
    const char32_t ch = chr(f, row, col);
    return ch ? ch : cp866_glyph(cell(row, col)[0]);
  };
  std::string body;
  Writer w{body, r.mono};
  if (!whole) {
    w.row = r.row;
    w.col = r.col;
    w.wrap_pending = r.wrap_pending;
    w.attr = r.attr;
  }
  // A whole frame starts from a cleared screen. When the screen is just the text mode, it is
  // cleared in the colours of most blank cells (the terminal erases in the current
  // background), and those cells need nothing more.
  int cleared = -1;
  if (whole) {
    if (r.width <= PC_COLS && r.height <= f.rows) {
      int count[256] = {};
      for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
          if (blank_at(row, col)) ++count[cell(row, col)[1]];
      const int best = static_cast<int>(std::max_element(count, count + 256) - count);
      if (count[best]) cleared = best;
    }
    if (cleared >= 0) w.colour(static_cast<uint8_t>(cleared));
    else body += "\x1b[0m";
    body += "\x1b[2J";
  }
  auto same = [&](int row, int col) {
    const uint8_t* c = cell(row, col);
    const uint8_t* l = &r.last.cells[static_cast<size_t>(row * PC_COLS + col) * 2];
    return c[0] == l[0] && c[1] == l[1] && chr(f, row, col) == chr(r.last, row, col);
  };
  // A wide character is one piece with its right half: both are right or neither is, and
  // the terminal wrote the piece of the last frame whole too.
  auto right = [&](int row, int col) {
    if (whole) return cleared >= 0 && cell(row, col)[1] == cleared && blank_at(row, col);
    if (!same(row, col)) return false;
    if (chr(f, row, col) == PC_WIDE_RIGHT) return same(row, col - 1);
    if (col + 1 < PC_COLS && chr(f, row, col + 1) == PC_WIDE_RIGHT) return same(row, col + 1);
    return true;
  };
  // Rows whose changes are all in the colours the terminal has now go first: a key that moves
  // a bar changes a row to the bar's colours and one back, and taking them in turns from one
  // frame to the next saves a colour change in each.
  std::array<int, PC_MAX_ROWS> order{};
  int ordered = 0;
  if (!whole && w.attr >= 0) {
    std::array<bool, PC_MAX_ROWS> first{};
    for (int row = 0; row < rows; ++row) {
      bool changed = false, same = true;
      for (int col = 0; col < cols && same; ++col)
        if (!right(row, col)) {
          changed = true;
          same = cell(row, col)[1] == w.attr;
        }
      first[row] = changed && same;
      if (first[row]) order[ordered++] = row;
    }
    for (int row = 0; row < rows; ++row)
      if (!first[row]) order[ordered++] = row;
  } else {
    for (int row = 0; row < rows; ++row) order[ordered++] = row;
  }
  for (int row : std::span(order.data(), static_cast<size_t>(ordered))) {
    // The run of blanks of one colour that ends the row.
    int tail = cols;
    if (cols > 0 && blank_at(row, cols - 1)) {
      const uint8_t a = cell(row, cols - 1)[1];
      while (tail > 0 && blank_at(row, tail - 1) && cell(row, tail - 1)[1] == a) --tail;
    }
    int first_wrong_in_tail = cols;
    for (int col = tail; col < cols; ++col)
      if (!right(row, col)) {
        first_wrong_in_tail = col;
        break;
      }
    // Erasing costs a few bytes; a short run is written.
    const bool erase_tail = first_wrong_in_tail < cols && cols - first_wrong_in_tail > 3;
    const int end = erase_tail ? first_wrong_in_tail : cols;
    for (int col = 0; col < end; ++col) {
      // The right half of a wide character goes out with its left one.
      if (right(row, col) || chr(f, row, col) == PC_WIDE_RIGHT) continue;
      const uint8_t* c = cell(row, col);
      // A short gap of cells in the current colours is cheaper written again than jumped.
      // A blank needs only the background to match.
      bool refill = w.row == row && !w.wrap_pending && w.col < col && col - w.col <= 3;
      for (int k = w.col; refill && k < col; ++k) {
        const uint8_t* g = cell(row, k);
        refill = !chr(f, row, k) && ((g[1] == w.attr && cp866_glyph(g[0]) < 0x80) ||
                                     (blank_at(row, k) && erasable_attr(static_cast<uint8_t>(w.attr), r.mono) &&
                                      ((g[1] ^ w.attr) & 0x70) == 0));
      }
      if (refill) {
        for (int k = w.col; k < col; ++k) w.put(blank_at(row, k) ? U' ' : glyph_at(row, k), cols);
      } else {
        w.move(row, col);
      }
      w.colour(c[1]);
      // A wide character whose right half lies past the terminal's edge shows as a blank.
      const bool wide = col + 1 < PC_COLS && chr(f, row, col + 1) == PC_WIDE_RIGHT;
      if (wide && col + 1 >= cols) w.put(U' ', cols);
      else w.put(glyph_at(row, col), cols, wide);
      if (wide) {
        ++col;
        continue;
      }
      // A run of the same cell (blanks in a bar, a row of dots) is one cell and a count. Cells
      // of it that are already right at its end are left alone. Only plain ASCII is repeated:
      // some terminals that take the sequence repeat nothing else (a multiplexer run under a
      // TERM that says more than it can).
      if (!r.rep || chr(f, row, col) || cp866_glyph(c[0]) >= 0x80) continue;
      int run = 0;
      while (col + 1 + run < std::min(end, cols - 2) &&
             std::memcmp(cell(row, col + 1 + run), c, 2) == 0 && !chr(f, row, col + 1 + run))
        ++run;
      while (run > 0 && right(row, col + run)) --run;
      if (run > 0 && w.repeat(c[0], run)) col += run;
    }
    if (erase_tail) {
      w.move(row, first_wrong_in_tail);
      w.colour(cell(row, cols - 1)[1]);
      w.erase(cols - first_wrong_in_tail, cols == r.width);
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
      w.move(f.cursor_row, f.cursor_col);
      if (!r.cursor_shown || whole) body += "\x1b[?25h";
      r.cursor_shown = true;
    } else if (r.cursor_shown || whole) {
      body += "\x1b[?25l";
      r.cursor_shown = false;
    }
  }
  if (!body.empty()) {
    // A small frame goes out in one write that the terminal reads at once: it needs no
    // synchronized update around it.
    const bool sync = r.sync && body.size() > kSyncBytes;
    if (sync) out += "\x1b[?2026h";
    out += body;
    if (sync) out += "\x1b[?2026l";
  }
  r.last = f;
  r.valid = true;
  r.row = w.row;
  r.col = w.col;
  r.wrap_pending = w.wrap_pending;
  r.attr = w.attr;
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
