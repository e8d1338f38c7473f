// What the keys do to the text, checked in the bytes that are saved.
#include "editor_fixture.h"

namespace {

// One input step: a key word with its shift state, or text typed as characters.
struct Step {
  uint16_t key = 0;
  uint16_t shift = 0;
  // When set, the step types this text, and key and shift are not looked at.
  const char* text = nullptr;
};
constexpr Step S(uint16_t key) { return {key, SH_SHIFT, nullptr}; }
constexpr Step C(uint16_t key) { return {key, SH_CTRL, nullptr}; }
constexpr Step T(const char* text) { return {0, 0, text}; }
constexpr Step K(uint16_t key) { return {key, 0, nullptr}; }

struct KeyCase {
  const char* what;
  const char* in;
  std::vector<Step> steps;
  const char* out;
};

// Runs the editing core directly, without the front end. The core handles the editing keys itself
// and hands F10 back to its caller as ED_KEY; saving is then a separate call, so a case compares
// just what its keys did to the bytes.
class KeysTest : public EditorTest {
 protected:
  std::string run(const KeyCase& c, uint16_t max_line = 0) {
    write("k.txt", c.in);
    // One test runs many cases on the same fixture, so the context starts afresh: cursor, marked
    // block and insert mode must not carry over from the case before.
    ctx = EditContext{};
    ctx.max_line_length = max_line;
    for (const Step& s : c.steps) {
      if (s.text) {
        // The step runs later, inside call(), when this loop is over, so it holds its own copy of
        // the text.
        const std::string t = s.text;
        then([t] { hl_type(t); });
      } else {
        then_keys({s.key}, s.shift);
      }
    }
    then_keys({K_F10});
    EXPECT_EQ(call(EC_LOAD, "k.txt"), ED_KEY);
    EXPECT_EQ(save(), ED_KEY);
    end_edit();
    return read("k.txt");
  }
};

TEST_F(KeysTest, KeysInTheSavedBytes) {
  // The first shifted arrow marks the cursor's own column or line without moving; further ones
  // move and extend the block. So two Shift+Right at column 1 mark "ab" and leave the cursor at
  // column 2, where the block pasted as new lines lands as " ab". Four of them on "ab" make a
  // block four wide, so pasting it into "xyz" after the x gives "x", "ab  ", "yz". Backspace two
  // columns past the end of "ab" steps from column 5 to 4 and joins there, which leaves one space:
  // "ab cd". At column 1 it does not join.
  const KeyCase cases[] = {
      {"split at a column", "abcdef\r\n", {K(K_RIGHT), K(K_RIGHT), K(K_RIGHT), K(K_ENTER)}, "abc\r\ndef\r\n"},
      {"split keeps the indentation", "    abc def\r\n",
       {K(K_END), K(K_LEFT), K(K_LEFT), K(K_LEFT), K(K_ENTER), T("X")}, "    abc\r\n    Xdef\r\n"},
      {"Enter in the indentation", "    abc\r\n", {K(K_RIGHT), K(K_RIGHT), K(K_ENTER), T("X")}, "\r\n    Xabc\r\n"},
      {"Enter after the end", "  ab\r\n", {K(K_END), K(K_ENTER), T("c")}, "  ab\r\n  c\r\n"},
      {"join", "ab\r\ncd\r\n", {K(K_END), K(K_DEL)}, "abcd\r\n"},
      {"join past the end pads", "ab\r\n  cd\r\n", {K(K_END), K(K_RIGHT), K(K_RIGHT), K(K_DEL)}, "ab  cd\r\n"},
      {"Backspace at column 1", "ab\r\ncd\r\n", {K(K_DOWN), K(K_BSP)}, "ab\r\ncd\r\n"},
      {"Backspace past the end joins", "ab\r\ncd\r\n", {K(K_END), K(K_RIGHT), K(K_RIGHT), K(K_BSP)}, "ab cd\r\n"},
      {"Backspace deletes", "abc\n", {K(K_END), K(K_BSP)}, "ab\n"},
      {"delete line", "a\r\nb\r\nc\r\n", {K(K_DOWN), C(K_CTRL_Y)}, "a\r\nc\r\n"},
      {"delete the last line", "a\r\nb\r\n", {K(K_DOWN), C(K_CTRL_Y), C(K_CTRL_Y)}, "a\r\n"},
      {"line block cut and paste", "1\r\n2\r\n3\r\n4\r\n",
       {S(K_DOWN), S(K_DOWN), S(K_DEL), K(K_DOWN), K(K_DOWN), S(K_INS)}, "3\r\n4\r\n1\r\n2\r\n"},
      {"line block copy", "1\n2\n", {S(K_DOWN), C(K_INS), K(K_DOWN), K(K_DOWN), S(K_INS)}, "1\n2\n1\n"},
      {"column block copy into a shorter line", "abcdef\r\nxy\r\n",
       {K(K_RIGHT), S(K_RIGHT), S(K_RIGHT), C(K_INS), K(K_DOWN), K(K_END), K(K_RIGHT), K(K_RIGHT), S(K_INS)},
       "abcdef\r\nxy  bc\r\n"},
      {"column paste pads to the block width", "ab\r\nxyz\r\n",
       {S(K_RIGHT), S(K_RIGHT), S(K_RIGHT), S(K_RIGHT), C(K_INS), K(K_DOWN), K(K_HOME), K(K_RIGHT), S(K_INS)},
       "ab\r\nxab  yz\r\n"},
      {"column block pasted as new lines", "ab\r\nxyz\r\n",
       {S(K_RIGHT), S(K_RIGHT), C(K_INS), K(K_DOWN), {K_INS, SH_SHIFT | SH_CTRL, nullptr}},
       "ab\r\n ab\r\nxyz\r\n"},
      {"column block cut", "abcd\r\nefgh\r\n", {K(K_RIGHT), S(K_RIGHT), S(K_DOWN), S(K_RIGHT), S(K_DEL)},
       "ad\r\neh\r\n"},
      {"typing on the final line", "a\r\n", {K(K_DOWN), T("b"), K(K_UP)}, "a\r\nb\r\n"},
      {"overwrite", "abc\n", {K(K_INS), T("XY")}, "XYc\n"},
      {"typing past the end pads", "a\n", {K(K_END), K(K_RIGHT), K(K_RIGHT), T("b")}, "a  b\n"},
      {"trailing spaces of an edited line go", "ab\n", {K(K_END), T("  ")}, "ab\n"},
      {"Alt+Backspace takes the line back", "abc\n", {T("xyz"), {K_BSP, SH_ALT, nullptr}}, "abc\n"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(run(c), c.out) << c.what;
}

// The longest line an edit may make here is 9 characters. Joining 4 and 5 gives 9 and is done,
// while 5 and 5 would give 10 and leaves both lines as they were. Typing at column 10 after "1"
// would pad the line to 10, so it is refused and no padding stays behind.
TEST_F(KeysTest, LinesStayBelowTheLimit) {
  // With a limit of 10 characters, a line of 10 would load as binary.
  const KeyCase cases[] = {
      {"typing into a full line", "123456789\n", {K(K_END), T("x")}, "123456789\n"},
      {"typing far past the end", "1\n", {K(K_END), K(K_RIGHT), K(K_RIGHT), K(K_RIGHT), K(K_RIGHT),
        K(K_RIGHT), K(K_RIGHT), K(K_RIGHT), K(K_RIGHT), T("x")}, "1\n"},
      {"a join that does not fit", "12345\n67890\n", {K(K_END), K(K_DEL)}, "12345\n67890\n"},
      {"a join that fits", "1234\n56789\n", {K(K_END), K(K_DEL)}, "123456789\n"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(run(c, 10), c.out) << c.what;
}

TEST_F(KeysTest, StatusAndScreen) {
  write("s.txt", "one\r\n    two\r\n");
  // Each position is a row and a column of the whole screen, set before the load so that the
  // fields are drawn by the time the step reads them.
  ctx.line_count_at[0] = 1, ctx.line_count_at[1] = 62;
  ctx.line_number_at[0] = 1, ctx.line_number_at[1] = 70;
  ctx.column_at[0] = 1, ctx.column_at[1] = 76;
  ctx.status_colours[0] = 7;
  // Home goes to the first character that is not a space, column 5 here. The line count is 3
  // because the empty line after the final line end counts too.
  then_keys({K_DOWN, K_HOME});
  then([this] {
    EXPECT_EQ(hl_text(1, 62, 5), "00003");
    EXPECT_EQ(hl_text(1, 70, 5), "00002");
    EXPECT_EQ(hl_text(1, 76, 4), "5   ");
    hl_key(K_F10);
  });
  EXPECT_EQ(call(EC_LOAD, "s.txt"), ED_KEY);
  // row() counts from the first text row of the window, unlike hl_text(), which takes screen rows.
  EXPECT_EQ(row(2).substr(0, 7), "    two");
}

TEST_F(KeysTest, ReadOnlyIgnoresChangesButMoves) {
  write("r.txt", "abc\r\ndef\r\n");
  then_keys({K_DOWN, K_END, K_DEL, K_ENTER, K_BSP});
  then([] { hl_type("xyz"); });
  then_keys({K_CTRL_Y}, SH_CTRL);
  then_keys({K_UP}, SH_SHIFT);  // no block either
  then_keys({K_F10});
  EXPECT_EQ(call(EC_LOAD | EC_READ_ONLY, "r.txt"), ED_KEY);
  EXPECT_EQ(ctx.saved_state.block_mode, 0);
  EXPECT_EQ(ctx.changed, 0);
  // Lines count from 0 and columns from 1. Shift+Up still moved from "def" to the first line,
  // keeping column 4, where End had put the cursor.
  EXPECT_EQ(ctx.saved_state.current_line, 0);
  EXPECT_EQ(ctx.saved_state.cursor_column, 4);
  EXPECT_EQ(row(2).substr(0, 4), "def ");
}

}  // namespace

namespace {

TEST_F(KeysTest, ClicksPlaceTheCursorOrGoBackToTheCaller) {
  write("m.txt", "abc\r\ndefgh\r\n");
  then_click(4, 5);  // the second text row, fourth column
  then_keys({K_F10});
  ASSERT_EQ(call(EC_LOAD, "m.txt"), ED_KEY);
  EXPECT_EQ(ctx.saved_state.current_line, 1);
  EXPECT_EQ(ctx.saved_state.cursor_column, 4);
  then_click(20, 40);  // below the last line: the last line
  then_click(25, 3);   // outside the window
  // Without EC_LOAD the call goes on with the text already loaded. The first click goes to the
  // empty last line, index 2; the second ends the call and leaves the cursor there.
  EXPECT_EQ(call(0), ED_CLICK);
  EXPECT_EQ(ctx.saved_state.current_line, 2);
}

}  // namespace
