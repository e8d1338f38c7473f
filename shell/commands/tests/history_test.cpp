// The history: saving moves a command run again to the end, Ctrl-E and Ctrl-X walk it, Alt-F8
// picks from it.
#include <cstring>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "messages.h"

namespace {

class HistoryTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    std::memset(settings.history, 0, sizeof settings.history);
    settings.history_index = 0;
  }
  static void run(const std::string& command) {
    cmd_set_text(command);
    history_save();
  }
  static std::vector<std::string> all() {
    std::vector<std::string> out;
    for (int i = 0; i < HISTORY_SLOTS; ++i)
      if (settings.history[i][0]) out.push_back(history(i));
    return out;
  }
  using Texts = std::vector<std::string>;
};

}  // namespace

TEST_F(HistoryTest, SavingKeepsEachCommandOnceNewestLast) {
  struct {
    const char* what;
    Texts runs, want;
    int want_index;
  } cases[] = {
      {"twice in a row", {"dir", "dir"}, {"dir"}, 0},
      {"A, B, A", {"a", "b", "a"}, {"b", "a"}, 1},
      {"case does not count", {"dir", "ls", "DIR"}, {"ls", "DIR"}, 1},
      {"Cyrillic case neither", {"\x8f\xe0\xa8\xa2\xa5\xe2", "x", "\xaf\xe0\xa8\xa2\xa5\xe2"},
       {"x", "\xaf\xe0\xa8\xa2\xa5\xe2"}, 1},
      {"an empty line is not kept", {"a", ""}, {"a"}, 0},
  };
  for (auto& c : cases) {
    std::memset(settings.history, 0, sizeof settings.history);
    for (auto& r : c.runs) run(r);
    EXPECT_EQ(all(), c.want) << c.what;
    EXPECT_EQ(settings.history_index, c.want_index) << c.what;
  }
}

TEST_F(HistoryTest, SixteenCommandsDropTheFirst) {
  for (int i = 1; i <= 16; ++i) run("cmd " + std::to_string(i));
  Texts want;
  for (int i = 2; i <= 16; ++i) want.push_back("cmd " + std::to_string(i));
  EXPECT_EQ(all(), want);
  EXPECT_EQ(settings.history_index, 14);
  // Again the newest of a full history: nothing moves.
  run("cmd 16");
  EXPECT_EQ(all(), want);
  // An older one moves to the end.
  run("cmd 2");
  EXPECT_EQ(all().back(), "cmd 2");
  EXPECT_EQ(all().front(), "cmd 3");
  EXPECT_EQ(all().size(), 15u);
}

TEST_F(HistoryTest, TheNewestComesBackFirstEvenWhenItWasAlreadyLast) {
  for (int i = 1; i <= 15; ++i) run("cmd " + std::to_string(i));
  history_step(HISTORY_PREVIOUS);
  history_step(HISTORY_PREVIOUS);
  history_step(HISTORY_PREVIOUS);
  EXPECT_EQ(line(), "cmd 13");
  run("cmd 15");
  history_step(HISTORY_PREVIOUS);
  EXPECT_EQ(line(), "cmd 15");
}

TEST_F(HistoryTest, SteppingBackAndForth) {
  for (const char* c : {"one", "two", "three"}) run(c);
  set_line("typed", 5);
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    history_step(HISTORY_PREVIOUS);
    seen.push_back(line());
    EXPECT_EQ(cursor(), static_cast<int>(line().size())) << "the cursor at the end";
  }
  EXPECT_EQ(seen, (Texts{"three", "two", "one", "one", "one"})) << "the oldest stays";
  seen.clear();
  for (int i = 0; i < 3; ++i) {
    history_step(HISTORY_NEXT);
    seen.push_back(line());
  }
  EXPECT_EQ(seen, (Texts{"two", "three", ""})) << "past the newest: an empty line";
  // Next runs on over the empty slots up to the last one, then the index stays.
  for (int i = 0; i < 20; ++i) history_step(HISTORY_NEXT);
  EXPECT_EQ(settings.history_index, 14);
  EXPECT_EQ(line(), "");
  EXPECT_TRUE(settings.state & ST_REDRAW_CMDLINE);
}

TEST_F(HistoryTest, AForeignIndexIsKeptInRange) {
  run("one");
  settings.history_index = 900;
  history_step(HISTORY_PREVIOUS);
  EXPECT_EQ(line(), "");
  EXPECT_EQ(settings.history_index, 13);
  settings.history_index = -7;
  history_step(HISTORY_PREVIOUS);
  EXPECT_EQ(line(), "one");
  EXPECT_EQ(settings.history_index, 0);
}

TEST_F(HistoryTest, PickerListsOldestFirstAndEnterTakesTheChoice) {
  for (const char* c : {"one", "two", "three"}) run(c);
  set_line("typed", 5);
  then([] {
    // 25 rows, three entries: rows 12 to 16 with the frame, columns 20 to 60.
    EXPECT_NE(hl_text(12, 20, 41).find(message_text(MSG_HISTORY)), std::string::npos);
    EXPECT_EQ(hl_text(13, 21, 5), "one  ");
    EXPECT_EQ(hl_text(14, 21, 5), "two  ");
    EXPECT_EQ(hl_text(15, 21, 5), "three");
    const uint8_t* g = settings.global_colours;
    EXPECT_EQ(hl_attr(13, 21), make_attr(g[GC_MESSAGE_FG], g[GC_FIND_FG])) << "the bar";
    EXPECT_EQ(hl_attr(14, 21), make_attr(g[GC_EDIT_BG], g[GC_FIND_FG]));
    EXPECT_EQ(hl_char(16, 20), 0xC8) << "a double frame";
    hl_key(K_DOWN);
  });
  then_keys({K_ENTER});
  history_pick();
  EXPECT_EQ(line(), "two");
  EXPECT_EQ(cursor(), 3);
  EXPECT_EQ(hl_text(13, 21, 5), std::string(5, ' ')) << "the box is gone";

  set_line("typed", 5);
  then_keys({K_ESC});
  history_pick();
  EXPECT_EQ(line(), "typed") << "Esc leaves the line alone";
}

TEST_F(HistoryTest, PickerBarInTheOtherSchemesAndNothingWithoutEntries) {
  set_line("typed", 5);
  history_pick();  // no entries: no box, no wait
  EXPECT_EQ(line(), "typed");
  run("only");
  settings.colour_scheme = SCHEME_LAPTOP;
  then([] {
    EXPECT_EQ(hl_text(14, 21, 4), "only") << "one entry: the box from row 13";
    EXPECT_EQ(hl_attr(14, 21), make_attr(0, 7));
    hl_key(K_ENTER);
  });
  history_pick();
  EXPECT_EQ(line(), "only");
}
