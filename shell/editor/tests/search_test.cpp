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
    search_typed(U"", whole, match_case, change ? U"" : nullptr, all, find, change);
  }
  // The same with the strings typed as the terminal sends each character (after the code
  // page 866 ones, when given).
  void search_typed(std::u32string find, bool whole, bool match_case, const char32_t* change = nullptr,
                    bool all = false, const char* find_cp = "", const char* change_cp = "") {
    auto type = [](std::string cp, std::u32string typed) {
      hl_type(cp);
      for (char32_t c : typed) hl_type_char(c);
    };
    then_keys({change ? K_F8 : K_F7});
    then([=] { type(find_cp, find); });
    if (change) {
      then_keys({K_TAB});
      then([=, with = std::u32string(change)] { type(change_cp, with); });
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
  constexpr int kBlocks = 255;  // a store of about 4 MB
  store_set_block_limit(kBlocks);
  std::string big;
  // Six tenths of the store: twice as long, the lines no longer fit.
  const int lines = kBlocks * kBlockSize * 6 / 10 / (kNodeHeader + 241);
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

TEST_F(SearchTest, TypedCharactersOfAUtf8Text) {
  const std::string text =
      "Guten Morgen, \xC3\x89""COLE\n"                                          // Guten Morgen, ÉCOLE
      "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 "  // Καλημέρα
      "\xCE\x9A\xCE\x8C\xCE\xA3\xCE\x9C\xCE\x95\n"                        // ΚΌΣΜΕ
      "\xD0\xA1\xD0\xBA\xD0\xB0\xD0\xB6\xD0\xB8 "                          // Скажи
      "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2 \xE6\x97\xA5\n";  // ПРИВЕТ 日
  struct Case {
    std::u32string find;
    bool match_case;
    int line, column;  // -1: not found
  } const cases[] = {
      {U"école", false, 0, 15}, {U"ÉCOLE", true, 0, 15}, {U"école", true, -1, 0},
      {U"κόσμε", false, 1, 10}, {U"κόσμε", true, -1, 0}, {U"привет", false, 2, 7},
      {U"日", true, 2, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.find.begin(), c.find.end()));
    ctx = EditContext{};
    ctx.hot_zones = zones, ctx.hot_zone_count = 3;
    write("u.txt", text);
    then_keys({K_F10});
    ASSERT_EQ(call(EC_LOAD, "u.txt"), ED_KEY);
    search_typed(c.find, false, c.match_case);
    if (c.line < 0) expect_message(" Search string not found ");
    at(c.line < 0 ? 0 : c.line, c.line < 0 ? 1 : c.column);
    end_edit();
  }
}

TEST_F(SearchTest, TypedCharactersInTheBoxAndInAChange) {
  write("u.txt", "\xD0\xB6" "a \xD0\x96" "b\n");  // жa Жb
  // The box shows what was typed, a '?' of its bytes drawn as the character.
  then_keys({K_F8});
  then([] {
    for (char32_t c : std::u32string(U"é€")) hl_type_char(c);
  });
  then([] {
    std::string shown;
    for (int r = 1; r <= 25; ++r) shown += hl_row(r) + "\n";
    EXPECT_NE(shown.find("Find What: [\xC3\xA9\xE2\x82\xAC"), std::string::npos) << shown;
    hl_key(K_ESC);
  });
  then_keys({K_F10});
  ASSERT_EQ(call(EC_LOAD, "u.txt"), ED_KEY);
  search_typed(U"ж", false, false, U"日", true);
  expect_message("2 occurrences changed");
  then_keys({K_F10});
  EXPECT_EQ(call(0), ED_KEY);
  EXPECT_EQ(save(), ED_KEY);
  end_edit();
  EXPECT_EQ(read("u.txt"), "\xE6\x97\xA5""a \xE6\x97\xA5""b\n");

  // A code page 866 text: a typed character it cannot hold finds nothing (not its '?'), and
  // as the change is refused with the error tune, the text unchanged.
  ctx = EditContext{};
  ctx.hot_zones = zones, ctx.hot_zone_count = 3;
  write("c.txt", "a?b\r\n");
  then_keys({K_F10});
  ASSERT_EQ(call(EC_LOAD, "c.txt"), ED_KEY);
  search_typed(U"日", false, false);
  expect_message(" Search string not found ");
  at(0, 1);
  const size_t tones = hl_tones().size();
  search_typed(U"", false, false, U"é", true, "a");
  at(0, 1);
  EXPECT_GT(hl_tones().size(), tones);
  EXPECT_EQ(save(), ED_KEY);
  end_edit();
  EXPECT_EQ(read("c.txt"), "a?b\r\n");
}
