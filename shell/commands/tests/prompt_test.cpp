// The PROMPT setting's $ codes, and what an expanded prompt leaves on the command row.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands_fixture.h"

namespace {

// Monday, 21 December 2025, 09:05:03; version 6.22.
constexpr PromptFacts kFacts = {2025, 12, 21, 1, 9, 5, 3, 6, 22};

}  // namespace

TEST(Prompt, Codes) {
  struct {
    const char* setting;
    const char* want;
  } cases[] = {
      {"$P$G", "C:\\DOS>"},
      {"$p$g", "C:\\DOS>"},
      {"$N:$G", "C:>"},
      {"$P$H$G", "C:\\DO>"},
      {"$H$H$P", "C:\\DOS"},
      {"$L$B$Q", "<|="},
      {"[$E[1m]", "[\x1b[1m]"},
      {"$P$_$G", "C:\\DOS\n>"},
      {"100$$", "100$"},
      {"$V", "QX DOS Version 6.22"},
      {"$T", "09:05:03.00"},
      {"$D", "Mon 12-21-2025"},
      {"$d", "Mon 12-21-2025"},
      {"$X!$x$", "!$"},
      {"a$Yb$%c", "abc"},
      {"end$", "end"},
      {"$X", ""},
      {"", ""},
      {"plain text", "plain text"},
  };
  for (auto& c : cases) EXPECT_EQ(expand_prompt(c.setting, "C:\\DOS", kFacts), c.want) << c.setting;
}

TEST(Prompt, OldVersionsAndYearsArePrintedWhole) {
  PromptFacts f = kFacts;
  f.major = 5;
  f.minor = 0;
  f.year = 1999;
  f.weekday = 0;
  EXPECT_EQ(expand_prompt("$V", "", f), "QX DOS Version 5.00");
  EXPECT_EQ(expand_prompt("$D", "", f), "Sun 12-21-1999");
  EXPECT_EQ(expand_prompt("$N", "", f), "") << "no path, no drive letter";
}

TEST(Prompt, AHugeSettingStaysBounded) {
  std::string setting;
  for (int i = 0; i < 5000; ++i) setting += "$P";
  EXPECT_LE(expand_prompt(setting, std::string(69, 'p'), kFacts).size(), 512u);
}

TEST(Prompt, CellsOfTheRow) {
  struct {
    std::string expanded, want;
  } cases[] = {
      {"C:\\>", "C:\\>"},
      {"\x1b[1;33mC:\\>\x1b[0m", "C:\\>"},       // colour sequences take no columns
      {"\x1b]0;title\x07" "C:\\>", "C:\\>"},    // a window-title command neither
      {"\x1b]0;title\x1b\\>", ">"},             // ... ended by ESC backslash
      {"a\x1b" "cb", "ab"},                     // a two-character sequence
      {"a\x1b[12", "a"},                        // cut off at the end
      {"a\x1b", "a"},
      {"C:\\DOS\n>", ">"},                      // the last line of several
      {std::string(100, 'p'), std::string(79, 'p')},
      {std::string(100, 'p') + "\n" + "$ ", "$ "},
      {"\x07\x08", "\x07\x08"},                 // other control bytes show as their glyphs
  };
  for (auto& c : cases) EXPECT_EQ(prompt_cells(c.expanded), c.want) << c.expanded;
}

TEST_F(CommandsTest, BuildPromptWritesAtTheCursorAndMovesIt) {
  setenv("PROMPT", "[$P]$E[31m$G", 1);
  scr_fill(10, 1, '.', 1, 7, 80, 0);
  cur_move(10, 5);
  EXPECT_EQ(build_prompt("C:\\WORK"), 10);
  EXPECT_EQ(hl_text(10, 1, 16), "....[C:\\WORK]>..");
  EXPECT_EQ(hl_attr(10, 6), 0x17) << "the cells keep their colours";
  int r, c;
  cur_get(nullptr, &r, &c);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(c, 15);
  unsetenv("PROMPT");
  cur_move(11, 1);
  EXPECT_EQ(build_prompt("C:\\WORK"), 8) << "without a setting: $P$G";
  EXPECT_EQ(hl_text(11, 1, 8), "C:\\WORK>");
}

// Line feeds of the prompt: the lines before the last stand above the command row, each from
// column 1, and the command text follows the last line.
TEST_F(CommandsTest, APromptOfSeveralLinesKeepsTheLinesAboveTheCommandRow) {
  struct {
    const char* setting;
    std::vector<std::string> rows;  // rows 21 to 24
  } cases[] = {
      {"$P$_$G", {"", "", "C:\\WORK", ">dir"}},
      {"A$_B$_C", {"", "A", "B", "Cdir"}},
      {"$_$P$G", {"", "", "", "C:\\WORK>dir"}},
      {"[$P]$_$_$$ ", {"", "[C:\\WORK]", "", "$ dir"}},
  };
  std::strcpy(reinterpret_cast<char*>(settings.command_line), "dir");
  settings.cmd_cursor = 3;
  settings.options |= OPT_PATH_PROMPT;
  set_path("C:\\WORK");
  for (const auto& c : cases) {
    setenv("PROMPT", c.setting, 1);
    for (int r = 21; r <= 24; ++r) scr_fill(r, 1, ' ', 1, 7, 80, 0);
    draw_command_line(true);
    for (int r = 21; r <= 24; ++r) EXPECT_EQ(hl_row(r), c.rows[r - 21]) << c.setting << " row " << r;
    int row, col;
    cur_get(nullptr, &row, &col);
    EXPECT_EQ(row, 24) << c.setting;
    EXPECT_EQ(col, static_cast<int>(c.rows[3].size()) + 1) << c.setting;
  }
  unsetenv("PROMPT");
}
