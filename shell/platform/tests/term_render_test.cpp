#include "term_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless.h"
#include "pc.h"

namespace {

TermFrame blank(int rows = 25) {
  TermFrame f;
  f.rows = rows;
  for (int i = 0; i < rows * PC_COLS; ++i) {
    f.cells[i * 2] = ' ';
    f.cells[i * 2 + 1] = 0x07;
  }
  return f;
}

void put(TermFrame& f, int row, int col, const char* s, uint8_t attr) {
  for (int i = 0; s[i]; ++i) {
    f.cells[((row - 1) * PC_COLS + col - 1 + i) * 2] = static_cast<uint8_t>(s[i]);
    f.cells[((row - 1) * PC_COLS + col - 1 + i) * 2 + 1] = attr;
  }
}

}  // namespace

TEST(TermRender, OnlyChangesAreWritten) {
  TermRenderer r;
  r.sync = false;
  std::string out;
  TermFrame f = blank();
  render_frame(r, f, out);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
  out.clear();
  render_frame(r, f, out);
  EXPECT_EQ(out, "");  // nothing changed, nothing sent
  put(f, 3, 10, "Hi", 0x1E);  // yellow on blue
  render_frame(r, f, out);
  EXPECT_EQ(out, "\x1b[3;10H\x1b[93;44mHi");  // the clear left white on black
}

TEST(TermRender, GlyphsNeverReachTheTerminalAsControls) {
  TermRenderer r;
  r.sync = false;
  std::string out;
  TermFrame f = blank();
  render_frame(r, f, out);
  out.clear();
  put(f, 1, 1, "\x1b\x07\x0d\x9b\xc9", 0x07);
  render_frame(r, f, out);
  std::string text = out.substr(out.find('H') + 1);
  EXPECT_EQ(text, "←•♪Ы╔");
  for (char c : text) EXPECT_NE(c, '\x1b');
}

TEST(TermRender, AttributesBlinkAndMonochrome) {
  EXPECT_EQ(sgr_of(0x4F, false), "\x1b[0;97;41m");
  EXPECT_EQ(sgr_of(0x9E, false), "\x1b[0;93;44;5m");
  EXPECT_EQ(sgr_of(0x70, true), "\x1b[0;7m");
  EXPECT_EQ(sgr_of(0x0F, true), "\x1b[0;1m");
  EXPECT_EQ(sgr_of(0x01, true), "\x1b[0;4m");
}

TEST(TermRender, LastColumnThenMoveAgain) {
  TermRenderer r;
  r.sync = false;
  std::string out;
  TermFrame f = blank();
  render_frame(r, f, out);
  out.clear();
  put(f, 1, 80, "a", 0x07);
  put(f, 2, 1, "b", 0x07);
  render_frame(r, f, out);
  EXPECT_EQ(out, "\x1b[;80Ha\r\nb");
}

TEST(TermRender, CursorShapeAndVisibility) {
  TermRenderer r;
  r.sync = false;
  std::string out;
  TermFrame f = blank();
  render_frame(r, f, out);
  out.clear();
  f.cursor_visible = true;
  f.cursor_row = 4;
  f.cursor_col = 7;
  render_frame(r, f, out);
  EXPECT_EQ(out, "\x1b[4 q\x1b[5;8H\x1b[?25h");
  out.clear();
  f.cursor_visible = false;
  render_frame(r, f, out);
  EXPECT_EQ(out, "\x1b[?25l");
}

TEST(TermRender, PointerCellIsInverted) {
  headless_start(25, 25);
  uint8_t* v = pc_video(0);
  v[(2 * 80 + 4) * 2 + 1] = 0x1F;
  hl_mouse_move(3, 5);
  MouseRegs show;
  show.ax = 1;
  pc_mouse(show);
  TermFrame f;
  frame_from_video(f);
  EXPECT_EQ(f.cells[(2 * 80 + 4) * 2 + 1], 0x1F ^ 0x77);
  EXPECT_EQ(v[(2 * 80 + 4) * 2 + 1], 0x1F);  // video memory itself is untouched
  headless_stop();
}

// A whole frame on a terminal of the text mode's size: cleared in the colours of most blanks,
// which are then left alone; a row's trailing blanks are erased to the line's end; short gaps
// are written, long ones jumped; colours change by the numbers that differ.
TEST(TermRender, AWholeFrameWritesNoBlanksAfterTheClear) {
  TermRenderer r;
  r.sync = false;
  r.width = 80;
  r.height = 25;
  TermFrame f = blank();
  for (int i = 0; i < 24 * PC_COLS; ++i) f.cells[i * 2 + 1] = 0x1B;  // blue panels, 24 rows
  put(f, 1, 1, "\xc9\xcd\xcd", 0x1B);
  put(f, 1, 5, "ab", 0x1E);
  put(f, 1, 9, "c", 0x1E);
  put(f, 1, 30, "d", 0x1E);
  put(f, 25, 1, "x", 0x07);  // the last row: black, blanks erased in black
  std::string out;
  render_frame(r, f, out);
  EXPECT_EQ(out,
            "\x1b[0;96;44m\x1b[2J"
            "\x1b[H╔══ "
            "\x1b[93mab  c"
            "\x1b[20Cd"
            "\x1b[25H\x1b[37;40mx\x1b[K"
            "\x1b[?25l");
  EXPECT_EQ(out.find("    "), std::string::npos) << "no run of spaces";
}

// The same frame on a wider or taller terminal: the clear is in the terminal's own colours,
// every cell of the text mode is drawn, and a run of blanks up to column 80 is erased by count
// so that nothing right of it is coloured.
TEST(TermRender, OnALargerTerminalBlanksAreErasedByCount) {
  struct {
    int width, height;
    const char* row_end;
  } cases[] = {{132, 25, "\x1b[79X\r\n\x1b[80X"}, {80, 50, "\x1b[K\r\n\x1b[K"}};
  for (const auto& c : cases) {
    TermRenderer r;
    r.sync = false;
    r.width = c.width;
    r.height = c.height;
    TermFrame f = blank();
    put(f, 1, 1, "a", 0x1E);
    std::string out;
    render_frame(r, f, out);
    EXPECT_EQ(out.rfind(std::string("\x1b[0m\x1b[2J\x1b[H\x1b[0;93;44ma\x1b[37;40m") + c.row_end, 0), 0u)
        << c.width << "x" << c.height << ": " << out.substr(0, 60);
  }
}

namespace {

struct Put {
  int row, col;
  std::string text;
  uint8_t attr;
};

TermFrame with(TermFrame f, const std::vector<Put>& puts) {
  for (const Put& p : puts) put(f, p.row, p.col, p.text.c_str(), p.attr);
  return f;
}

}  // namespace

// Each way of saving bytes, from a screen where the cursor and colours are known: the frame
// after `before` turns into the frame after `after` with exactly these bytes.
TEST(TermRender, EachTrickWithItsBytes) {
  const std::string line(20, '\xcd'), dots(20, '.');  // a frame's double line, a row of dots
  std::string line_written = "\x1b[8H";
  for (int i = 0; i < 20; ++i) line_written += "═";
  struct Case {
    const char* what;
    std::vector<Put> before, after;
    bool rep;
    std::string bytes;
  } cases[] = {
      {"nothing changed", {{5, 10, "ab", 0x07}}, {}, false, ""},
      {"right on the row", {{5, 10, "ab", 0x07}}, {{5, 20, "c", 0x07}}, false, "\x1b[8Cc"},
      {"next row's start", {{5, 10, "ab", 0x07}}, {{6, 1, "c", 0x07}}, false, "\r\nc"},
      {"row below", {{5, 10, "ab", 0x07}}, {{6, 12, "c", 0x07}}, false, "\nc"},
      {"back spaces", {{5, 10, "abcd", 0x07}}, {{5, 11, "x", 0x07}}, false, "\b\b\bx"},
      {"rows up", {{10, 10, "ab", 0x07}}, {{4, 12, "c", 0x07}}, false, "\x1b[6Ac"},
      {"far: the position", {{2, 3, "ab", 0x07}}, {{20, 60, "c", 0x07}}, false, "\x1b[20;60Hc"},
      {"top row: no row number", {{9, 9, "ab", 0x07}}, {{1, 60, "c", 0x07}}, false, "\x1b[;60Hc"},
      {"short gap written", {{5, 10, "ab", 0x07}}, {{5, 14, "c", 0x07}}, false, "  c"},
      {"colours kept from the last frame", {{5, 10, "ab", 0x1E}}, {{5, 13, "c", 0x1E}}, false,
       "\x1b[Cc"},
      {"only the colour that changed", {{5, 10, "ab", 0x1E}}, {{5, 12, "c", 0x1A}}, false,
       "\x1b[92mc"},
      {"a run repeated", {{9, 9, "ab", 0x07}}, {{8, 1, dots, 0x07}}, true, "\x1b[8H.\x1b[19b"},
      {"no repeat unless the terminal has it", {{9, 9, "ab", 0x07}}, {{8, 1, dots, 0x07}}, false,
       "\x1b[8H" + dots},
      {"only ASCII repeated", {{9, 9, "ab", 0x07}}, {{8, 1, line, 0x07}}, true, line_written},
      {"trailing blanks erased", {{3, 40, "abcdefghij", 0x07}}, {{3, 40, "          ", 0x07}},
       false, "\x1b[40G\x1b[K"},
  };
  for (const auto& c : cases) {
    TermRenderer r;
    r.sync = false;
    r.rep = c.rep;
    r.width = 80;
    r.height = 25;
    std::string out;
    TermFrame f = blank();
    render_frame(r, f, out);
    f = with(f, c.before);
    render_frame(r, f, out);
    out.clear();
    render_frame(r, with(f, c.after), out);
    EXPECT_EQ(out, c.bytes) << c.what;
    EXPECT_EQ(out.size(), c.bytes.size()) << c.what;
  }
}

// A frame of a few changes goes out bare; a large one inside a synchronized update.
TEST(TermRender, OnlyALargeFrameIsSynchronized) {
  TermRenderer r;
  std::string out;
  TermFrame f = blank();
  render_frame(r, f, out);
  out.clear();
  render_frame(r, with(f, {{5, 10, "ab", 0x1E}}), out);
  EXPECT_EQ(out, "\x1b[5;10H\x1b[93;44mab");
  out.clear();
  std::string row(80, 'x');
  std::vector<Put> rows;
  for (int n = 1; n <= 25; ++n) rows.push_back({n, 1, row, static_cast<uint8_t>(n % 2 ? 0x1F : 0x2E)});
  render_frame(r, with(f, rows), out);
  EXPECT_EQ(out.rfind("\x1b[?2026h", 0), 0u);
  EXPECT_EQ(out.substr(out.size() - 8), "\x1b[?2026l");
}
