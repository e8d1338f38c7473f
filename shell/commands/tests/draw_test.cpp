// The command row: prompt, text scrolled so that the cursor stays in view, the hardware cursor.
#include <cstdlib>
#include <string>

#include "commands_fixture.h"

namespace {

// 26 letters, over and over.
std::string letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

int cursor_col() {
  int r, c;
  cur_get(nullptr, &r, &c);
  EXPECT_EQ(r, 24);
  return c;
}

}  // namespace

TEST_F(CommandsTest, ThePathPromptAndTheText) {
  set_path("C:\\WORK");
  set_line("dir", 3);
  draw_command_line(true);
  EXPECT_EQ(hl_row(24), "C:\\WORK>dir");
  const uint8_t attr = make_attr(settings.bar_colours[BAR_COMMAND_BG],
                                 settings.bar_colours[BAR_COMMAND_FG]);
  EXPECT_EQ(hl_attr(24, 1), attr);
  EXPECT_EQ(hl_attr(24, 80), attr) << "the text is padded to the end of the row";
  EXPECT_EQ(cursor_col(), 12);
  EXPECT_FALSE(settings.state & ST_REDRAW_CMDLINE);
}

TEST_F(CommandsTest, AnEditRedrawsOnlyTheText) {
  set_path("C:\\WORK");
  set_line("dir", 3);
  draw_command_line(true);
  set_path("C:\\ELSEWHERE");
  cmd_insert('x');
  draw_command_line(true);
  EXPECT_EQ(hl_row(24), "C:\\WORK>dirx") << "the prompt is not drawn again after an edit";
  draw_command_line(true);
  EXPECT_EQ(hl_row(24), "C:\\ELSEWHERE>dirx");
}

TEST_F(CommandsTest, ScrollRule) {
  // The prompt "C:\>" takes 4 columns; the text has the 76 cells from column 5.
  struct {
    const char* what;
    int len, cursor, scroll;
    int want_scroll, want_col;
  } cases[] = {
      {"short text", 10, 10, 0, 0, 15},
      {"a full row, cursor at the end", 76, 76, 0, 1, 80},
      {"75 characters fit with the cursor after them", 75, 75, 0, 0, 80},
      {"long text, cursor at the end", 127, 127, 0, 52, 80},
      {"long text, cursor at the start", 127, 0, 0, 0, 5},
      {"cursor left of the offset", 127, 10, 40, 10, 5},
      {"cursor within the view", 127, 60, 40, 40, 25},
      {"cursor right of the view", 127, 120, 40, 45, 80},
      {"offset 0 with a long text shows its end", 100, 90, 0, 24, 71},
  };
  set_path("C:\\");
  for (auto& c : cases) {
    std::string text = letters(c.len);
    set_line(text, c.cursor, c.scroll);
    draw_command_line(true);
    EXPECT_EQ(settings.cmd_scroll, c.want_scroll) << c.what;
    EXPECT_EQ(cursor_col(), c.want_col) << c.what;
    std::string shown = text.substr(c.want_scroll, 76);
    shown.resize(76, ' ');
    EXPECT_EQ(hl_text(24, 5, 76), shown) << c.what;
  }
}

TEST_F(CommandsTest, TheCursorStaysInViewAndHomeShowsTheStart) {
  set_path("C:\\");
  set_line("", 0);
  draw_command_line(true);
  const std::string text = letters(127);
  for (char ch : text) {
    cmd_insert(static_cast<uint8_t>(ch));
    draw_command_line(true);
    int col = cursor_col();
    ASSERT_GE(col, 5);
    ASSERT_LE(col, 80);
    // The character before the cursor is the one just typed.
    ASSERT_EQ(hl_char(24, col - 1), static_cast<uint8_t>(ch));
  }
  for (int i = 0; i < 127; ++i) {
    cmd_left();
    draw_command_line(true);
    int col = cursor_col();
    ASSERT_EQ(hl_char(24, col), static_cast<uint8_t>(text[settings.cmd_cursor])) << i;
  }
  cmd_end();
  draw_command_line(true);
  cmd_home();
  draw_command_line(true);
  EXPECT_EQ(hl_text(24, 5, 76), text.substr(0, 76));
  EXPECT_EQ(cursor_col(), 5);
}

TEST_F(CommandsTest, PromptSettingOnTheRow) {
  settings.options |= OPT_PATH_PROMPT;
  set_path("C:\\WORK");
  set_line("ls", 2);
  struct {
    const char* setting;
    std::string row;
    int text_col;
  } cases[] = {
      {"$p$g", "C:\\WORK>ls", 9},
      {"$E[1;31m$N:$G$E[0m", "C:>ls", 4},
      {"$P$_$G", ">ls", 2},
  };
  for (auto& c : cases) {
    setenv("PROMPT", c.setting, 1);
    draw_command_line(true);
    EXPECT_EQ(hl_row(24), c.row) << c.setting;
    EXPECT_EQ(cursor_col(), c.text_col + 2) << c.setting;
  }
  // A prompt as wide as the row leaves one cell for the text and the cursor.
  std::string wide;
  for (int i = 0; i < 20; ++i) wide += "$P";
  setenv("PROMPT", wide.c_str(), 1);
  set_line("abc", 3);
  draw_command_line(true);
  std::string paths;
  while (paths.size() < 79) paths += "C:\\WORK";
  EXPECT_EQ(hl_text(24, 1, 79), paths.substr(0, 79));
  EXPECT_EQ(hl_char(24, 80), ' ') << "the cursor after the text";
  EXPECT_EQ(cursor_col(), 80);
  set_line("abc", 1);
  draw_command_line(false);
  EXPECT_EQ(hl_char(24, 80), 'b') << "the character under the cursor";
  EXPECT_EQ(cursor_col(), 80);
  unsetenv("PROMPT");
}

TEST_F(CommandsTest, ShownForRunWhateverWasDrawnLast) {
  set_path("C:\\WORK");
  set_line("make all", 8);
  settings.state |= ST_REDRAW_CMDLINE;
  scr_fill(24, 1, '#', 0, 7, 80, 0);
  cmd_show_for_run();
  EXPECT_EQ(hl_row(24), "C:\\WORK>make all");
}
