// The editing operations at the ends of the text, at the 127-character limit, in overtype
// mode, and the word moves over spaces and commas.
#include <functional>
#include <string>

#include "commands_fixture.h"

namespace {

const std::string k127(127, 'a');

struct EditCase {
  const char* what;
  std::string text;
  int cursor;
  bool overtype;
  std::function<void()> op;
  std::string want;
  int want_cursor;
};

}  // namespace

TEST_F(CommandsTest, EditingOperations) {
  auto ins = [](char c) { return [c] { cmd_insert(static_cast<uint8_t>(c)); }; };
  const EditCase cases[] = {
      {"insert at the end", "ab", 2, false, ins('c'), "abc", 3},
      {"insert inside", "ac", 1, false, ins('b'), "abc", 2},
      {"insert at the start", "bc", 0, false, ins('a'), "abc", 1},
      {"overtype inside replaces", "abc", 1, true, ins('X'), "aXc", 2},
      {"overtype at the end appends", "ab", 2, true, ins('c'), "abc", 3},
      {"a 128th character at the end", k127, 127, false, ins('b'), k127, 127},
      {"a 128th character inside", k127, 5, false, ins('b'), k127, 5},
      {"a 128th character in overtype at the end", k127, 127, true, ins('b'), k127, 127},
      {"overtype inside a full text", k127, 0, true, ins('b'), "b" + k127.substr(1), 1},
      {"a cursor past the text is its end", "abc", 100, false, ins('d'), "abcd", 4},
      {"a zero byte is not text", "ab", 1, false, ins('\0'), "ab", 1},
      {"delete inside", "abc", 1, false, [] { cmd_delete_at(1); }, "ac", 1},
      {"delete at the end", "abc", 3, false, [] { cmd_delete_at(3); }, "abc", 3},
      {"delete before the start", "abc", 0, false, [] { cmd_delete_at(-1); }, "abc", 0},
      {"delete in an empty text", "", 0, false, [] { cmd_delete_at(0); }, "", 0},
      {"backspace at the start", "abc", 0, false, cmd_backspace, "abc", 0},
      {"backspace inside", "abc", 2, false, cmd_backspace, "ac", 1},
      {"backspace past the text", "abc", 9, false, cmd_backspace, "ab", 2},
      {"word delete stops after a comma", "copy a,word", 11, false, cmd_delete_word_left,
       "copy a,", 7},
      {"word delete stops after a space", "copy word", 9, false, cmd_delete_word_left, "copy ", 5},
      {"word delete to the start", "word", 4, false, cmd_delete_word_left, "", 0},
      {"word delete right after a space", "copy ", 5, false, cmd_delete_word_left, "copy ", 5},
      {"right at the end", "abc", 3, false, cmd_right, "abc", 3},
      {"right inside", "abc", 1, false, cmd_right, "abc", 2},
      {"left at the start", "abc", 0, false, cmd_left, "abc", 0},
      {"left inside", "abc", 2, false, cmd_left, "abc", 1},
      {"word left at the start", "abc def", 0, false, cmd_word_left, "abc def", 0},
      {"word left from the end", "abc def", 7, false, cmd_word_left, "abc def", 3},
      {"word left from a space", "abc def", 3, false, cmd_word_left, "abc def", 0},
      {"word left from a word start", "abc def", 4, false, cmd_word_left, "abc def", 3},
      {"word left over a comma", "a,bc", 4, false, cmd_word_left, "a,bc", 1},
      {"word left from 1", "ab", 1, false, cmd_word_left, "ab", 0},
      {"word right at the end", "abc def", 7, false, cmd_word_right, "abc def", 7},
      {"word right from the start", "abc def", 0, false, cmd_word_right, "abc def", 3},
      {"word right from a space", "abc def", 3, false, cmd_word_right, "abc def", 7},
      {"word right to a comma", "ab,c", 0, false, cmd_word_right, "ab,c", 2},
      {"word right in an empty text", "", 0, false, cmd_word_right, "", 0},
      {"home", "abc", 2, false, cmd_home, "abc", 0},
      {"end", "abc", 1, false, cmd_end, "abc", 3},
      {"clear", "abc", 2, false, cmd_clear, "", 0},
  };
  for (const EditCase& c : cases) {
    set_line(c.text, c.cursor, 1);
    if (c.overtype) settings.options |= OPT_OVERTYPE;
    else settings.options &= ~OPT_OVERTYPE;
    settings.state = 0;
    c.op();
    EXPECT_EQ(line(), c.want) << c.what;
    EXPECT_EQ(cursor(), c.want_cursor) << c.what;
    EXPECT_TRUE(settings.state & ST_REDRAW_CMDLINE) << c.what;
  }
}

TEST_F(CommandsTest, HomeEndLeftAndClearResetTheScrollOffset) {
  const std::string long_text(100, 'x');
  set_line(long_text, 50, 50);
  cmd_left();
  EXPECT_EQ(settings.cmd_scroll, 49) << "left lowers the offset to the cursor";
  set_line(long_text, 60, 40);
  cmd_left();
  EXPECT_EQ(settings.cmd_scroll, 40) << "an offset below the cursor stays";
  for (auto op : {cmd_home, cmd_end, cmd_clear}) {
    set_line(long_text, 60, 40);
    op();
    EXPECT_EQ(settings.cmd_scroll, 0);
  }
}

TEST_F(CommandsTest, OvertypeTogglesAndClearingEmptiesTheLine) {
  settings.options &= ~OPT_OVERTYPE;
  cmd_toggle_overtype();
  EXPECT_TRUE(settings.options & OPT_OVERTYPE);
  cmd_toggle_overtype();
  EXPECT_FALSE(settings.options & OPT_OVERTYPE);

  set_line("dir", 3);
  EXPECT_FALSE(cmd_is_empty());
  cmd_clear();
  EXPECT_TRUE(cmd_is_empty());
  cmd_clear();  // an empty line stays empty
  EXPECT_TRUE(cmd_is_empty());
}

TEST_F(CommandsTest, TypingWholeWordsAndWalkingBackOverThem) {
  settings.options &= ~OPT_OVERTYPE;
  set_line("", 0);
  for (char c : std::string("copy a.txt,b.txt c:\\"))
    cmd_insert(static_cast<uint8_t>(c));
  EXPECT_EQ(line(), "copy a.txt,b.txt c:\\");
  int stops[6], n = 0;
  while (n < 6) {
    cmd_word_left();
    stops[n++] = cursor();
  }
  // Each stop is on the separator before the word (or the start).
  const int want[6] = {16, 10, 4, 0, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(stops[i], want[i]) << i;
  n = 0;
  while (n < 6) {
    cmd_word_right();
    stops[n++] = cursor();
  }
  const int want_right[6] = {4, 10, 16, 20, 20, 20};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(stops[i], want_right[i]) << i;
}

TEST_F(CommandsTest, AKeyRefusedByAFullLineIsToldByOneTune) {
  struct Case {
    const char* what;
    std::string text;
    int cursor;
    bool overtype;
    std::function<void()> op;
    bool tune;
  } cases[] = {
      {"typed at the end", k127, 127, false, [] { cmd_insert('x'); }, true},
      {"typed inside", k127, 5, false, [] { cmd_insert('x'); }, true},
      {"a word that does not fit", std::string(120, 'a'), 120, false,
       [] { cmd_insert_text("0123456789"); }, true},
      {"overtype inside still replaces", k127, 5, true, [] { cmd_insert('x'); }, false},
      {"room left", "ab", 2, false, [] { cmd_insert('x'); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cmd_set_text(c.text);
    settings.cmd_cursor = static_cast<uint16_t>(c.cursor);
    if (c.overtype) settings.options |= OPT_OVERTYPE;
    else settings.options &= ~OPT_OVERTYPE;
    const size_t tones = hl_tones().size();
    c.op();
    // One note and the silence after it, however many characters were refused.
    EXPECT_EQ(hl_tones().size() - tones, c.tune ? 2u : 0u);
    EXPECT_LE(line().size(), 127u);
  }
  settings.options &= ~OPT_OVERTYPE;
}

TEST_F(CommandsTest, SetTextKeepsTheLimit) {
  cmd_set_text(std::string(200, 'z'));
  EXPECT_EQ(line(), std::string(127, 'z'));
  EXPECT_EQ(cursor(), 127);
  EXPECT_EQ(settings.command_line[127], 0);
}
