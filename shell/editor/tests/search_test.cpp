// Find, find again and change, through the caller's search keys.
#include "editor_fixture.h"
#include "editor_internal.h"

namespace {

class SearchTest : public EditorTest {
 protected:
  bool whole_ = false, case_ = false;
  HotZone zones[3] = {{EV_F7, 25, 33, 25, 41}, {-(EV_SHIFT + EV_F7), 25, 33, 25, 41}, {EV_F8, 25, 45, 25, 53}};
  void SetUp() override {
    EditorTest::SetUp();
    search_forget();
    ctx.hot_zones = zones;
    ctx.hot_zone_count = 3;
    ctx.dialog_colours[0] = 7;
    ctx.dialog_colours[2] = 3;
  }
  // The whole screen as text, for finding a message.
  static std::string screen() {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += hl_text(r) + "\n";
    return s;
  }
  // F7 (or F8 with `change`), the strings, the options by Tab and Space, then Enter or
  // Ctrl+Enter.
  void search(const char* find, bool whole, bool match_case, const char* change = nullptr, bool all = false) {
    then_keys({change ? K_F8 : K_F7});
    then([find] { hl_type(find); });
    if (change) {
      then_keys({K_TAB});
      then([change] { hl_type(change); });
    }
    // The options are kept from the last search: Space where they must change.
    then_keys({K_TAB});
    if (whole != whole_) then_keys({K_SPACE});
    then_keys({K_TAB});
    if (match_case != case_) then_keys({K_SPACE});
    whole_ = whole, case_ = match_case;
    if (all) then_keys({K_CTRL_ENTER}, SH_CTRL);
    else then_keys({K_ENTER});
  }
  // A step that expects a message and answers it.
  void expect_message(const std::string& text, uint16_t answer = K_ENTER) {
    then([this, text, answer] {
      EXPECT_NE(screen().find(text), std::string::npos) << "no \"" << text << "\" in\n" << screen();
      hl_key(answer);
    });
  }
  void at(int line, int column) {
    then([this, line, column] {
      hl_key(K_F10);
      (void)line, (void)column;
    });
    EXPECT_EQ(call(0), ED_KEY);
    EXPECT_EQ(ctx.saved_state.current_line, line);
    EXPECT_EQ(ctx.saved_state.cursor_column, column);
  }
};

TEST_F(SearchTest, WholeWordAndCase) {
  write("w.txt", "concat\r\ncat ABC\r\n");
  then_keys({K_F10});
  ASSERT_EQ(call(EC_LOAD, "w.txt"), ED_KEY);
  search("cat", true, false);
  at(1, 1);  // the word at the start of the line, not the end of concat
  search("abc", false, false);
  at(1, 5);
  search("abc", false, true);
  expect_message(" Search string not found ");
  at(1, 5);  // the cursor stays
  end_edit();
  ctx = EditContext{};
  ctx.hot_zones = zones, ctx.hot_zone_count = 3;
  write("w.txt", "concat\r\n");
  then_keys({K_F10});
  ASSERT_EQ(call(EC_LOAD, "w.txt"), ED_KEY);
  search("cat", true, false);
  expect_message(" Search string not found ");
  at(0, 1);
}

TEST_F(SearchTest, FindAgainAndWrapping) {
  write("f.txt", "ab ab\r\nx\r\ny\r\n");
  then_keys({K_DOWN, K_DOWN});
  then_keys({K_F10});
  ASSERT_EQ(call(EC_LOAD, "f.txt"), ED_KEY);
  search("ab", false, false);
  at(0, 1);  // wrapped round to the top
  then_keys({K_F7}, SH_SHIFT);
  at(0, 4);  // the second one on the same line
  then_keys({K_F7}, SH_SHIFT);
  at(0, 1);
}

TEST_F(SearchTest, ChangeOneAtATimeAndAll) {
  write("c.txt", "a x x x\r\n");
  then_keys({K_F10});
  ASSERT_EQ(call(EC_LOAD, "c.txt"), ED_KEY);
  search("x", false, false, "y");
  expect_message("Replace this occurrence ?", K_ENTER);  // Yes
  then([] { hl_key(K_RIGHT); hl_key(K_ENTER); });       // Skip
  expect_message("Replace this occurrence ?", K_ENTER);  // Yes
  expect_message("2 occurrences changed");
  EXPECT_EQ(more({}), ED_KEY);
  EXPECT_EQ(save(), ED_KEY);
  EXPECT_EQ(read("c.txt"), "a y x y\r\n");
  search("q", false, false, "qq", true);
  expect_message(" Search string not found ");
  EXPECT_EQ(more({}), ED_KEY);
  search("y", false, false, "yy", true);  // a replacement holding the string is not searched again
  expect_message("2 occurrences changed");
  EXPECT_EQ(more({}), ED_KEY);
  EXPECT_EQ(save(), ED_KEY);
  EXPECT_EQ(read("c.txt"), "a yy x yy\r\n");
}

TEST_F(SearchTest, CancelAtTheFirstQuestionAndReadOnly) {
  write("q.txt", "abc\r\n");
  search("b", false, false, "c");
  expect_message("Replace this occurrence ?", K_ESC);
  expect_message(" Search string not found ");
  then_keys({K_F10});
  ASSERT_EQ(call(EC_LOAD, "q.txt"), ED_KEY);
  end_edit();
  ctx = EditContext{};
  ctx.hot_zones = zones, ctx.hot_zone_count = 3;
  then_keys({K_F8});  // nothing in read-only mode
  then([] {
    EXPECT_EQ(screen().find("Change"), std::string::npos);
    hl_key(K_F10);
  });
  EXPECT_EQ(call(EC_LOAD | EC_READ_ONLY, "q.txt"), ED_KEY);
  EXPECT_EQ(ctx.changed, 0);
}

TEST_F(SearchTest, AMarkedPartOfALineIsTheSearchString) {
  write("m.txt", "ab cd ab\r\n");
  then_keys({K_RIGHT}, SH_SHIFT);
  then_keys({K_RIGHT}, SH_SHIFT);
  then_keys({K_F7});
  then([] {
    EXPECT_EQ(hl_text(10, 25, 3), "ab ");
    hl_key(K_ENTER);
  });
  then_keys({K_F10});
  ASSERT_EQ(call(EC_LOAD, "m.txt"), ED_KEY);
  EXPECT_EQ(ctx.saved_state.cursor_column, 7);
}

TEST_F(SearchTest, ChangeAllThatRunsOutOfMemorySaysSo) {
  std::string big;
  // Six tenths of the store: twice as long, the lines no longer fit.
  const int lines = kMaxBlocks * kBlockSize * 6 / 10 / (kNodeHeader + 241);
  for (int i = 0; i < lines; ++i) big += std::string(240, 'a') + "\n";
  write("big.txt", big);
  then_keys({K_F10});
  ASSERT_EQ(call(EC_LOAD, "big.txt"), ED_KEY);
  search("a", false, false, "aa", true);
  expect_message("Out of memory");
  EXPECT_EQ(more({}), ED_KEY);
  EXPECT_EQ(read("big.txt"), big);
}

}  // namespace
