// The renderer's bytes read back by a terminal emulator: after every frame the emulator's
// screen holds exactly the frame's characters and colours, with and without repeats.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdint>
#include <string>

#include "cp866.h"
#include "pc.h"
#include "term_render.h"

namespace {

// PC colour numbers as the terminal's palette numbers.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Emulator {
  VTerm* vt = vterm_new(25, 80);
  VTermScreen* screen = nullptr;
  Emulator() {
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
  }
  ~Emulator() { vterm_free(vt); }
  void feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }

  // The first cell that differs from the frame, as "row,col: what", or "".
  std::string differs(const TermFrame& f) const {
    for (int row = 0; row < 25; ++row)
      for (int col = 0; col < 80; ++col) {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen, VTermPos{row, col}, &c);
        const uint8_t* want = &f.cells[static_cast<size_t>(row * 80 + col) * 2];
        const char32_t host = f.chars[static_cast<size_t>(row * 80 + col)];
        if (host == PC_WIDE_RIGHT) continue;  // the terminal's right half of the character before
        const char32_t want_ch = host ? host : cp866_glyph(want[0]);
        const bool wide = col + 1 < 80 && f.chars[static_cast<size_t>(row * 80 + col + 1)] == PC_WIDE_RIGHT;
        if (c.width != (wide ? 2 : 1)) return std::to_string(row) + "," + std::to_string(col) + ": width";
        const uint32_t ch = c.chars[0] ? c.chars[0] : U' ';
        const int fg = want[1] & 0x0F, bg = (want[1] >> 4) & 7;
        auto index = [](const VTermColor& k) { return VTERM_COLOR_IS_INDEXED(&k) ? k.indexed.idx : -1; };
        // A blank shows only its background.
        const bool blank = ch == U' ' && want_ch == U' ';
        const bool same = ch == want_ch &&
                          (blank || index(c.fg) == kAnsi[fg & 7] + (fg & 8 ? 8 : 0)) &&
                          index(c.bg) == kAnsi[bg] && (blank || c.attrs.blink == ((want[1] & 0x80) != 0));
        if (!same)
          return std::to_string(row) + "," + std::to_string(col) + ": char " + std::to_string(ch) +
                 " fg " + std::to_string(index(c.fg)) + " bg " + std::to_string(index(c.bg)) +
                 " blink " + std::to_string(c.attrs.blink) + ", want char " +
                 std::to_string(want_ch) + " attr " + std::to_string(want[1]);
      }
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
    if (f.cursor_visible && (cursor.row != f.cursor_row || cursor.col != f.cursor_col))
      return "cursor at " + std::to_string(cursor.row) + "," + std::to_string(cursor.col);
    return "";
  }
};

// A small, fixed pseudo-random sequence.
struct Lcg {
  uint32_t x = 12345;
  int next(int n) {
    x = x * 1103515245u + 12345u;
    return static_cast<int>((x >> 16) % static_cast<uint32_t>(n));
  }
};

// A plain cell; a wide character it cuts in half loses its other half too, as video memory
// shows it.
void put(TermFrame& f, int row, int col, uint8_t ch, uint8_t attr) {
  if (row < 0 || row >= 25 || col < 0 || col >= 80) return;
  const size_t i = static_cast<size_t>(row * 80 + col);
  if (f.chars[i] == PC_WIDE_RIGHT) f.chars[i - 1] = 0;
  else if (f.chars[i] && col + 1 < 80 && f.chars[i + 1] == PC_WIDE_RIGHT) f.chars[i + 1] = 0;
  f.chars[i] = 0;
  f.cells[i * 2] = ch;
  f.cells[i * 2 + 1] = attr;
}

// A host character: a narrow one in one cell, a wide one in two.
void put_host(TermFrame& f, int row, int col, char32_t ch, bool wide, uint8_t attr) {
  if (wide && col + 1 >= 80) return;
  put(f, row, col, '?', attr);
  f.chars[static_cast<size_t>(row * 80 + col)] = ch;
  if (!wide) return;
  put(f, row, col + 1, '?', attr);
  f.chars[static_cast<size_t>(row * 80 + col)] = ch;
  f.chars[static_cast<size_t>(row * 80 + col + 1)] = PC_WIDE_RIGHT;
}

// A panel-like start: frames of double lines, blue panels, a black command line.
TermFrame panels() {
  TermFrame f;
  f.rows = 25;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) put(f, row, col, ' ', row < 23 ? 0x1B : 0x07);
  for (int col = 0; col < 80; ++col) {
    put(f, 0, col, 0xCD, 0x1B);
    put(f, 22, col, 0xCD, 0x1B);
  }
  for (int row = 1; row < 22; ++row)
    for (int col : {0, 39, 40, 79}) put(f, row, col, 0xBA, 0x1B);
  return f;
}

}  // namespace

TEST(TermRenderReadBack, EveryFrameReadsBackAsTheSameScreen) {
  const uint8_t attrs[] = {0x1B, 0x1E, 0x30, 0x07, 0x9E, 0x4F, 0x1F, 0x70};
  const uint8_t chars[] = {'a', 'Z', '.', ' ', 0xCD, 0xC4, 0xB3, 0xDB, 0x10, 0x8E};
  for (bool rep : {false, true}) {
    SCOPED_TRACE(rep ? "with repeats" : "without repeats");
    Emulator emu;
    TermRenderer r;
    r.rep = rep;
    r.width = 80;
    r.height = 25;
    TermFrame f = panels();
    Lcg lcg;
    for (int frame = 0; frame < 300; ++frame) {
      const int edits = 1 + lcg.next(6);
      for (int e = 0; e < edits; ++e) {
        const int row = lcg.next(25), col = lcg.next(80), len = 1 + lcg.next(frame % 10 ? 12 : 90);
        const uint8_t attr = attrs[lcg.next(8)];
        const bool run = lcg.next(3) == 0;
        const uint8_t one = chars[lcg.next(10)];
        for (int k = 0; k < len; ++k) put(f, row + (col + k) / 80, (col + k) % 80, run ? one : chars[lcg.next(10)], attr);
        // Now and then host characters: accented, wide, wide next to wide.
        if (lcg.next(3) == 0) {
          const int r0 = lcg.next(25), c0 = lcg.next(80);
          for (int k = 0; k < 1 + lcg.next(4); ++k) {
            const bool wide = lcg.next(2);
            put_host(f, r0, c0 + k * 2, wide ? U'日' : U'é', wide, attrs[lcg.next(8)]);
          }
        }
      }
      f.cursor_visible = lcg.next(2);
      f.cursor_row = lcg.next(25);
      f.cursor_col = lcg.next(80);
      std::string out;
      render_frame(r, f, out);
      emu.feed(out);
      const std::string d = emu.differs(f);
      ASSERT_EQ(d, "") << "frame " << frame;
    }
  }
}
