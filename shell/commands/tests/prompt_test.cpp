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

// Line feeds of the prompt. Over the panels only the last line is drawn on the command row,
// and the rows above (the panels' frames) stay; printed for a command that runs, the screen
// scrolls up for each line feed, so what commands wrote moves up whole and every line of the
// prompt stands above the command row, each from column 1.
TEST_F(CommandsTest, APromptOfSeveralLinesStandsAboveTheCommandRow) {
  struct {
    const char* setting;
    std::vector<std::string> panels;   // rows 21 to 24 over the panels
    std::vector<std::string> console;  // rows 21 to 24 when the command runs
  } cases[] = {
      {"$P$_$G", {"out1", "out2", "out3", ">dir"}, {"out2", "out3", "C:\\WORK", ">dir"}},
      {"A$_B$_C", {"out1", "out2", "out3", "Cdir"}, {"out3", "A", "B", "Cdir"}},
      {"$_$P$G", {"out1", "out2", "out3", "C:\\WORK>dir"}, {"out2", "out3", "", "C:\\WORK>dir"}},
      {"[$P]$_$_$$ ", {"out1", "out2", "out3", "$ dir"}, {"out3", "[C:\\WORK]", "", "$ dir"}},
      {"$P$G", {"out1", "out2", "out3", "C:\\WORK>dir"}, {"out1", "out2", "out3", "C:\\WORK>dir"}},
  };
  settings.options |= OPT_PATH_PROMPT;
  set_path("C:\\WORK");
  for (const auto& c : cases) {
    setenv("PROMPT", c.setting, 1);
    for (bool run : {false, true}) {
      std::strcpy(reinterpret_cast<char*>(settings.command_line), "dir");
      settings.cmd_cursor = 3;
      for (int r = 21; r <= 24; ++r) {
        scr_fill(r, 1, ' ', 1, 7, 80, 0);
        scr_text(r, 1, ("out" + std::to_string(r - 20)).c_str(), 1, 7, 0);
      }
      settings.state &= ~ST_REDRAW_CMDLINE;
      if (run) cmd_show_for_run();
      else draw_command_line(true);
      const std::vector<std::string>& want = run ? c.console : c.panels;
      for (int r = 21; r <= 24; ++r)
        EXPECT_EQ(hl_row(r), want[r - 21]) << c.setting << (run ? " run" : " panels") << " row " << r;
      int row, col;
      cur_get(nullptr, &row, &col);
      EXPECT_EQ(row, 24) << c.setting;
      EXPECT_EQ(col, static_cast<int>(want[3].size()) + 1) << c.setting;
    }
  }
  unsetenv("PROMPT");
}
