#include <cstring>

#include "ui_fixture.h"

namespace {

bool is_shadowed(uint8_t before, uint8_t after) {
  uint8_t fg = before & 0x0F;
  uint8_t want = fg >= 9 ? fg - 8 : fg == 8 ? 0 : 8;
  return after == want;
}

}  // namespace

TEST_F(UiTest, DetectsTheScreenAndStartsReady) {
  EXPECT_EQ(window_state(), 2);
  EXPECT_EQ(screen_info.adapter, 2);
  EXPECT_EQ(screen_info.rows, 25);
  EXPECT_EQ(screen_info.columns, 80);
  EXPECT_EQ(screen_info.pages, 8);
  EXPECT_EQ(screen_info.screen_bytes, 4000);
  EXPECT_EQ(screen_info.buffer_segment, 0xB800);
  EXPECT_EQ(ui_init(0, 0, -2), -2);  // already running
}

TEST_F(UiTest, FrameTitleAndFill) {
  WindowSpec s = box(3, 10, 7, 30, FRAME_DOUBLE);
  spec_set_title(s, " Title ");
  ASSERT_EQ(win_open(SAVE_WHOLE, &s), 0);
  EXPECT_EQ(hl_row(3).substr(0, 0), "");
  EXPECT_EQ(hl_char(3, 10), 0xC9);
  EXPECT_EQ(hl_char(3, 30), 0xBB);
  EXPECT_EQ(hl_char(7, 10), 0xC8);
  EXPECT_EQ(hl_char(7, 30), 0xBC);
  EXPECT_EQ(hl_char(5, 10), 0xBA);
  EXPECT_EQ(hl_char(7, 20), 0xCD);
  // Centred: width 21, n 7 -> column 10 + 7.
  EXPECT_EQ(hl_text(3, 17, 7), " Title ");
  EXPECT_EQ(hl_attr(3, 17), make_attr(3, 0));
  EXPECT_EQ(hl_attr(3, 16), make_attr(1, 14));
  EXPECT_EQ(hl_attr(5, 20), make_attr(1, 15));
}

TEST_F(UiTest, TitlePositionsAndCutToWidth) {
  struct Case {
    uint8_t flags;
    const char* title;
    int col;
    const char* shown;
  } cases[] = {
      {WF_TITLE_LEFT, "ab", 11, "ab"},
      {WF_TITLE_RIGHT, "ab", 17, "ab"},
      {0, "ab", 14, "ab"},
      {0, "0123456789AB", 11, "01234567"},  // width 10: at most 8 characters
  };
  for (const Case& c : cases) {
    WindowSpec s = box(2, 10, 5, 19, FRAME_SINGLE, c.flags);
    spec_set_title(s, c.title);
    ASSERT_EQ(win_open(SAVE_WHOLE, &s), 0);
    EXPECT_EQ(hl_text(2, c.col, static_cast<int>(strlen(c.shown))), c.shown) << c.title;
    EXPECT_EQ(hl_char(2, 10), 0xDA);
    EXPECT_EQ(hl_char(2, 19), 0xBF);
    win_close();
  }
}

TEST_F(UiTest, ShadowClipsAtTheLastColumns) {
  struct Case {
    int right;
    int shadow_cols;
  } cases[] = {{70, 2}, {78, 2}, {79, 1}, {80, 0}};
  for (const Case& c : cases) {
    pattern();
    std::string before = snapshot();
    WindowSpec s = box(5, c.right - 10, 10, c.right, FRAME_SINGLE, WF_SHADOW);
    ASSERT_EQ(win_open(SAVE_RECT, &s), 0);
    for (int col = c.right + 1; col <= 80; ++col) {
      bool shadow = col - c.right <= c.shadow_cols;
      for (int row = 6; row <= 10; ++row) {
        uint8_t was = static_cast<uint8_t>(before[((row - 1) * 80 + col - 1) * 2 + 1]);
        if (shadow)
          EXPECT_TRUE(is_shadowed(was, hl_attr(row, col))) << c.right << " " << row << "," << col;
        else
          EXPECT_EQ(hl_attr(row, col), was) << c.right << " " << row << "," << col;
      }
      // Row 5, the frame's top row, is never shadowed.
      EXPECT_EQ(hl_attr(5, col), static_cast<uint8_t>(before[(4 * 80 + col - 1) * 2 + 1]));
    }
    // The row below, from left + 2 to right + 2, clipped.
    uint8_t was = static_cast<uint8_t>(before[(10 * 80 + c.right - 10 + 1) * 2 + 1]);
    EXPECT_TRUE(is_shadowed(was, hl_attr(11, c.right - 8)));
    EXPECT_EQ(hl_attr(11, c.right - 9), static_cast<uint8_t>(before[(10 * 80 + c.right - 10) * 2 + 1]));
    ASSERT_EQ(win_close(), 0);
    EXPECT_EQ(snapshot(), before) << c.right;
  }
}

TEST_F(UiTest, ShadowAboveNeedsARowAbove) {
  pattern();
  std::string before = snapshot();
  WindowSpec s = box(1, 10, 4, 20, FRAME_SINGLE, WF_SHADOW_ABOVE);
  ASSERT_EQ(win_open(SAVE_RECT, &s), 0);
  // Columns 21 and 22 from the top row down to bottom - 1; no row above row 1 exists.
  uint8_t was = static_cast<uint8_t>(before[(0 * 80 + 20) * 2 + 1]);
  EXPECT_TRUE(is_shadowed(was, hl_attr(1, 21)));
  EXPECT_EQ(hl_attr(4, 21), static_cast<uint8_t>(before[(3 * 80 + 20) * 2 + 1]));
  win_close();
  EXPECT_EQ(snapshot(), before);

  WindowSpec t = box(5, 10, 8, 20, FRAME_SINGLE, WF_SHADOW_ABOVE);
  ASSERT_EQ(win_open(SAVE_RECT, &t), 0);
  EXPECT_TRUE(is_shadowed(static_cast<uint8_t>(before[(3 * 80 + 11) * 2 + 1]), hl_attr(4, 12)));
  EXPECT_EQ(hl_attr(4, 11), static_cast<uint8_t>(before[(3 * 80 + 10) * 2 + 1]));
  win_close();
  EXPECT_EQ(snapshot(), before);
}

TEST_F(UiTest, InvalidSpecsAreRefused) {
  WindowSpec bad[] = {
      box(3, 3, 8, 20, 3),          // no such frame style
      box(5, 3, 5, 20),             // bottom = top with a frame
      box(5, 20, 8, 20),            // right = left with a frame
      box(26, 3, 30, 20, FRAME_NONE),  // below the screen
      box(-5, 3, 0, 20, FRAME_NONE),   // bottom <= 0
  };
  for (const WindowSpec& s : bad) {
    scr_clear(0, 7);
    EXPECT_EQ(win_open(SAVE_WHOLE, &s), -4);
    EXPECT_EQ(hl_text(1, 1, 25), "Invalid window parameters");
    EXPECT_EQ(box_current(), box_base());
  }
  WindowSpec one_row = box(5, 5, 5, 9, FRAME_NONE);
  EXPECT_EQ(win_open(SAVE_WHOLE, &one_row), 0);
}

TEST_F(UiTest, NestedBoxesRestoreExactly) {
  pattern();
  std::string levels[12];
  levels[0] = snapshot();
  // More boxes than spare video pages, mixing the save modes.
  for (int i = 1; i < 12; ++i) {
    WindowSpec s = box(1 + i, 2 + i * 3, 10 + i, 30 + i * 3, i % 3, i % 2 ? WF_SHADOW : 0);
    ASSERT_EQ(win_open(i % 2 ? SAVE_RECT : SAVE_WHOLE, &s), 0);
    win_text_own(&s, 1, 1, "inside", 0);
    levels[i] = snapshot();
  }
  for (int i = 11; i >= 1; --i) {
    EXPECT_EQ(snapshot(), levels[i]);
    ASSERT_EQ(win_close(), 0);
    EXPECT_EQ(snapshot(), levels[i - 1]) << "after closing box " << i;
  }
  EXPECT_EQ(win_close(), -1);
  EXPECT_EQ(snapshot(), levels[0]);
}

TEST_F(UiTest, SaveNoneDrawsOverTheLastSave) {
  pattern();
  std::string before = snapshot();
  ASSERT_EQ(win_open(SAVE_WHOLE, nullptr), 0);  // protect the screen, draw nothing
  EXPECT_EQ(snapshot(), before);
  WindowSpec s = box(4, 4, 9, 40);
  ASSERT_EQ(win_open(SAVE_NONE, &s), 0);
  EXPECT_NE(snapshot(), before);
  ASSERT_EQ(win_close(), 0);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(UiTest, MarginBoxAroundTheFrame) {
  pattern();
  std::string before = snapshot();
  WindowSpec s = box(5, 10, 9, 30, FRAME_SINGLE, WF_MARGIN | WF_SHADOW);
  s.frame_bg = 7;
  s.frame_fg = 0;
  ASSERT_EQ(win_open(SAVE_RECT, &s), 0);
  EXPECT_EQ(hl_char(4, 7), ' ');  // margin: one row above, three columns left
  EXPECT_EQ(hl_attr(4, 7), make_attr(7, 0));
  EXPECT_EQ(hl_char(10, 33), ' ');
  EXPECT_EQ(hl_char(5, 10), 0xDA);
  // The shadow goes around the margin.
  EXPECT_TRUE(is_shadowed(static_cast<uint8_t>(before[(5 * 80 + 33) * 2 + 1]), hl_attr(6, 34)));
  ASSERT_EQ(win_close(), 0);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(box_current(), box_base());
}

TEST_F(UiTest, WinTextClipsSkipsAndPads) {
  WindowSpec s = box(2, 2, 6, 13);  // interior 3x10 at rows 3-5, columns 3-12
  ASSERT_EQ(win_open(SAVE_WHOLE, &s), 0);
  EXPECT_EQ(win_text(&s, 1, -2, "ABCDE", 1, 15, 0), 5);
  EXPECT_EQ(hl_text(3, 3, 3), "DE ");
  EXPECT_EQ(hl_char(3, 2), 0xB3);  // nothing left of the interior
  EXPECT_EQ(win_text(&s, 2, 1, "xy", 1, 15, 10 | TX_PAD), 10);
  EXPECT_EQ(hl_text(4, 3, 11), std::string("xy        ") + "\xB3");
  win_text(&s, 3, 1, "##########", 1, 15, 0);
  EXPECT_EQ(win_text(&s, 3, -5, "ab", 1, 15, 10 | TX_PAD), 10);
  EXPECT_EQ(hl_text(5, 3, 10), "    ######");
  // Without wrap the text stops at the edge; with wrap it goes on one row down.
  EXPECT_EQ(win_text(&s, 1, 8, "12345", 1, 15, 0), 3);
  EXPECT_EQ(hl_text(3, 10, 4), std::string("123") + "\xB3");
  EXPECT_EQ(win_text(&s, 1, 9, "abcd", 1, 15, TX_WRAP), 4);
  EXPECT_EQ(hl_text(4, 3, 2), "cd");
  EXPECT_EQ(win_text(&s, 0, 1, "no", 1, 15, 0), 0);
  EXPECT_EQ(win_text(&s, 4, 1, "no", 1, 15, 0), 0);
  EXPECT_EQ(win_text(&s, 1, 11, "no", 1, 15, 0), 0);
  int kind, row, col;
  win_text(&s, 2, 4, "abc", 1, 15, 0);
  cur_get(&kind, &row, &col);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(col, 9);
}

TEST_F(UiTest, ColourPairZeroKeepsColours) {
  scr_clear(2, 14);
  scr_text(3, 5, "keep", 0, 0, 0);
  EXPECT_EQ(hl_text(3, 5, 4), "keep");
  EXPECT_EQ(hl_attr(3, 5), make_attr(2, 14));
  scr_fill(4, 1, '*', 0, 0, 5, 0);
  EXPECT_EQ(hl_attr(4, 3), make_attr(2, 14));
  scr_text(5, 1, "blink", 4, 15 + 16, 0);
  EXPECT_EQ(hl_attr(5, 1), 0xCF);
}

TEST_F(UiTest, FillsAttributesAndClipping) {
  WindowSpec s = box(2, 2, 6, 13);
  win_open(SAVE_WHOLE, &s);
  EXPECT_EQ(win_fill(&s, 1, -1, 'x', 1, 15, 5, 0), 3);  // two cells fall off the left
  EXPECT_EQ(hl_text(3, 3, 4), "xxx ");
  EXPECT_EQ(win_fill(&s, 2, 1, 'v', 1, 15, 9, 1), 2);  // down, clipped at the interior
  EXPECT_EQ(hl_char(5, 3), 'v');
  EXPECT_EQ(hl_char(6, 3), 0xC4);
  EXPECT_EQ(scr_fill(25, 79, '=', 0, 7, 5, 0), 2);
  EXPECT_EQ(scr_attr(10, 78, 4, 14, 10, 0), 3);
  EXPECT_EQ(hl_attr(10, 80), make_attr(4, 14));
}

TEST_F(UiTest, ScrollAndClear) {
  WindowSpec s = box(2, 2, 7, 11);  // interior rows 3-6
  win_open(SAVE_WHOLE, &s);
  for (int r = 1; r <= 4; ++r) win_text_own(&s, r, 1, std::string(1, static_cast<char>('0' + r)).c_str(), 0);
  win_scroll(&s, 1, 1);
  EXPECT_EQ(hl_char(3, 3), '2');
  EXPECT_EQ(hl_char(5, 3), '4');
  EXPECT_EQ(hl_char(6, 3), ' ');
  win_scroll(&s, 0, 2);
  EXPECT_EQ(hl_char(3, 3), ' ');
  EXPECT_EQ(hl_char(5, 3), '2');
  EXPECT_EQ(win_clear_area(&s, 2, 0, 1, 0), -1);
  EXPECT_EQ(win_clear_area(&s, 1, 1, 5, 1), -1);
  EXPECT_EQ(win_clear_area(&s, 3, 0, 0, 0), 0);
  EXPECT_EQ(hl_char(5, 3), ' ');
  win_text_own(&s, 1, 1, "abc", 0);
  win_clear(&s);
  EXPECT_EQ(hl_char(3, 3), ' ');
  EXPECT_EQ(hl_char(2, 2), 0xDA);
}

TEST_F(UiTest, SaveRestoreReadAndWords) {
  scr_clear(0, 7);
  scr_text(2, 1, "copy \x8F\xE0\xA8\xA2\xA5\xE2-2 x", 0, 7, 0);  // "Привет"
  uint8_t* saved = scr_save(nullptr);
  ASSERT_NE(saved, nullptr);
  scr_clear(1, 1);
  EXPECT_EQ(scr_restore(saved), 0);
  EXPECT_EQ(hl_text(2, 1, 4), "copy");
  scr_free(saved);
  EXPECT_EQ(scr_restore(nullptr), -1);
  char buf[100];
  EXPECT_EQ(scr_read(2, 77, buf, 10), 4);
  EXPECT_EQ(scr_word_at(2, 8, buf), 0);
  EXPECT_STREQ(buf, "\x8F\xE0\xA8\xA2\xA5\xE2");
  EXPECT_EQ(scr_word_at(2, 5, buf), -1);
  EXPECT_STREQ(buf, "");
  cur_move(2, 2);
  EXPECT_EQ(scr_word_at(0, 0, buf), 0);
  EXPECT_STREQ(buf, "copy");
}

TEST_F(UiTest, CursorShapesAndOffScreen) {
  cur_shape(CUR_BLOCK);
  cur_move(5, 6);
  EXPECT_EQ(pc_bios().cursor_start, 0);
  EXPECT_EQ(pc_bios().cursor_row[0], 4);
  EXPECT_EQ(pc_bios().cursor_col[0], 5);
  cur_move(26, 1);  // off the screen: hidden, the kind kept
  EXPECT_EQ(pc_bios().cursor_start & 0x20, 0x20);
  int kind;
  cur_get(&kind, nullptr, nullptr);
  EXPECT_EQ(kind, CUR_BLOCK);
  cur_move(1, 1);
  EXPECT_EQ(pc_bios().cursor_start, 0);
  WindowSpec s = box(2, 2, 6, 13);
  EXPECT_EQ(win_cur_move(&s, 4, 1), -1);
  EXPECT_EQ(win_cur_move(&s, 3, 10), 0);
  EXPECT_EQ(pc_bios().cursor_row[0], 4);
  EXPECT_EQ(pc_bios().cursor_col[0], 11);
}

TEST_F(UiTest, FiftyRowScreen) {
  start(50);
  EXPECT_EQ(screen_info.rows, 50);
  EXPECT_EQ(screen_info.screen_bytes, 8000);
  pattern();
  std::string before = snapshot();
  WindowSpec s = box(45, 60, 50, 79, FRAME_DOUBLE, WF_SHADOW);
  ASSERT_EQ(win_open(SAVE_RECT, &s), 0);
  EXPECT_EQ(hl_char(50, 60), 0xC8);
  ASSERT_EQ(win_close(), 0);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(UiTest, DrawingWaitsForTheWindowSystem) {
  ui_done(-2);
  WindowSpec s = box(2, 2, 6, 13);
  EXPECT_EQ(win_open(SAVE_WHOLE, &s), -2);
  EXPECT_EQ(win_text(&s, 1, 1, "x", 1, 1, 0), -2);
  EXPECT_EQ(scr_clear(1, 1), -1);
  EXPECT_EQ(scr_set_mode(-1), 3);
  ASSERT_EQ(ui_init(0, 0, -2), 0);
}
