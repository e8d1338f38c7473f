#include <cstring>
#include <vector>

#include "edit_line.h"
#include "widget_fixture.h"

namespace {

// A field on row 5 from column 10, in white on blue.
struct Field {
  char buf[80] = {};
  EditLine line{};
  Field(const char* text, int capacity, int width, uint16_t flags = 0) {
    std::strncpy(buf, text, sizeof buf - 1);
    line = {buf, static_cast<uint16_t>(capacity), 5, 10, static_cast<uint8_t>(9 + width), 1, 15,
            flags};
  }
};

int cursor_col() {
  int kind, row, col;
  cur_get(&kind, &row, &col);
  return col;
}

using Keys = std::vector<std::pair<uint16_t, uint16_t>>;  // key word, shift

}  // namespace

// Each case types its keys, then looks at the field and the cursor while the editor waits,
// then presses Enter (which returns the length).
TEST_F(WidgetTest, EditKeysAtTheFieldEnds) {
  const uint16_t x = 0x2D78, Z = 0x2C5A;
  struct Case {
    const char* text;
    int capacity, width;
    uint16_t flags;
    Keys keys;
    const char* shown;  // the field's cells, width long
    int cursor;         // its screen column
    const char* result;
    const char* what;
  } cases[] = {
      {"ABCDEFGH", 8, 8, 0, {}, "ABCDEFGH", 17, "ABCDEFGH", "full field: cursor on the last cell"},
      {"ABCDEFGH", 8, 8, 0, {{x, 0}}, "ABCDEFGH", 17, "ABCDEFGH", "full field refuses insert"},
      {"ABCDEFGH", 8, 8, 0, {{K_HOME, 0}, {K_END, 0}}, "ABCDEFGH", 17, "ABCDEFGH",
       "End keeps the last cell"},
      {"ABCDEFGH", 8, 8, 0, {{K_HOME, 0}, {K_RIGHT, 0}, {K_RIGHT, 0}, {K_RIGHT, 0}, {K_RIGHT, 0},
        {K_RIGHT, 0}, {K_RIGHT, 0}, {K_RIGHT, 0}, {K_RIGHT, 0}, {K_RIGHT, 0}},
       "ABCDEFGH", 17, "ABCDEFGH", "Right stops on the last cell"},
      {"ABCDEFGH", 8, 8, EL_OVERWRITE, {{x, 0}}, "ABCDEFGx", 17, "ABCDEFGx",
       "overwrite on the last cell"},
      {"ABCDEFG", 8, 8, 0, {{0x2348, KB_LSHIFT}, {x, 0}}, "ABCDEFGH", 17, "ABCDEFGH",
       "the eighth character fills it; the ninth is refused"},
      {"ABCDEFGHIJKL", 20, 8, 0, {}, "FGHIJKL ", 17, "ABCDEFGHIJKL", "long text: view at 5"},
      {"ABCDEFGHIJKL", 20, 8, 0, {{K_HOME, 0}}, "ABCDEFGH", 10, "ABCDEFGHIJKL", "Home"},
      {"ABCDEFGHIJKL", 20, 8, 0, {{K_HOME, 0}, {K_END, 0}}, "FGHIJKL ", 17, "ABCDEFGHIJKL", "End"},
      {"ABCDEFGHIJKL", 20, 8, 0, {{K_LEFT, 0}, {K_LEFT, 0}, {K_LEFT, 0}, {K_LEFT, 0},
        {K_LEFT, 0}, {K_LEFT, 0}, {K_LEFT, 0}, {K_LEFT, 0}},
       "EFGHIJKL", 10, "ABCDEFGHIJKL", "Left past the view scrolls it"},
      {"", 20, 8, 0, {{'0', 0}, {'1', 0}, {'2', 0}, {'3', 0}, {'4', 0}, {'5', 0}, {'6', 0},
        {'7', 0}, {'8', 0}, {'9', 0}},
       "3456789 ", 17, "0123456789", "typing scrolls the view"},
      {"abc", 20, 8, 0, {{K_LEFT, 0}, {K_LEFT, 0}, {K_LEFT, 0}, {K_LEFT, 0}, {K_BSP, 0}},
       "abc     ", 10, "abc", "Backspace at the start"},
      {"abc", 20, 8, 0, {{K_BSP, 0}, {K_DEL, 0}}, "ab      ", 12, "ab", "Backspace at the end, Del"},
      {"abc", 20, 8, 0, {{K_HOME, 0}, {K_DEL, 0}}, "bc      ", 10, "bc", "Del at the start"},
      {"abc", 20, 8, 0, {{K_RIGHT, 0}, {K_RIGHT, 0}}, "abc     ", 13, "abc", "Right at the end"},
      {"abcd", 20, 8, EL_OVERWRITE, {{K_HOME, 0}, {x, 0}, {K_INS, 0}, {Z, KB_LSHIFT}},
       "xZbcd   ", 12, "xZbcd", "overwrite, then Ins for insert"},
      {"abc", 20, 8, EL_CURSOR_START, {}, "abc     ", 10, "abc", "cursor at the start"},
      {"abc", 20, 8, EL_PRESELECT, {{x, 0}}, "x       ", 11, "x", "preselected: replaced"},
      {"abc", 20, 8, EL_PRESELECT, {{K_HOME, 0}, {x, 0}}, "xabc    ", 11, "xabc",
       "preselected: Home keeps it"},
      {"abc", 20, 8, EL_PRESELECT | EL_STAY, {{K_TAB, 0}, {x, 0}}, "x       ", 11, "x",
       "preselected: an unknown key is ignored with the preselection kept"},
      {"12", 20, 8, EL_DIGITS, {{'a', 0}, {'3', 0}}, "123     ", 13, "123", "digits only"},
      {"12", 20, 8, EL_DIGITS | EL_PRESELECT, {{'a', 0}, {'3', 0}}, "3       ", 11, "3",
       "a refused character keeps the preselection"},
      {"", 20, 8, 0, {{0x4838, KB_LSHIFT}}, "8       ", 11, "8",
       "a shifted keypad key types its digit"},
      {"", 20, 8, EL_STAY | EL_GREY_SPECIAL, {{0x4838, KB_LSHIFT}}, "        ", 10, "",
       "... or is a key"},
      {"", 20, 8, EL_STAY, {{0x4E2B, 0}, {0x372A, 0}}, "*       ", 11, "*",
       "grey + is always a key, grey * types"},
      {"\xA0\xA1", 20, 8, 0, {{0x00E2, 0}}, "\xA0\xA1\xE2     ", 13, "\xA0\xA1\xE2", "Cyrillic"},
      {"", 0, 8, 0, {{x, 0}}, "        ", 10, "", "capacity 0"},
  };
  for (const Case& c : cases) {
    Field f(c.text, c.capacity, c.width, c.flags);
    for (auto [w, s] : c.keys) then([w, s] { hl_key(w, s); });
    std::string shown;
    int cursor = 0;
    then([&] {
      shown = hl_text(5, 10, c.width);
      cursor = cursor_col();
    });
    then_keys({K_ENTER});
    int r = edit_line(&f.line, nullptr);
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(cursor, c.cursor) << c.what;
    EXPECT_STREQ(f.buf, c.result) << c.what;
    EXPECT_EQ(r, static_cast<int>(std::strlen(c.result))) << c.what;
    EXPECT_EQ(steps_left(), 0) << c.what;
  }
}

TEST_F(WidgetTest, EditResultsAndTheCallersBuffer) {
  struct Case {
    uint16_t flags;
    Keys keys;
    int result;
    const char* buffer;
    uint16_t last;  // the EventCode handed back
    const char* what;
  } cases[] = {
      {0, {{'x', 0}, {K_TAB, 0}}, -2, "abx", EV_TAB, "Tab returns -2 with the edited text"},
      {0, {{'x', 0}, {K_F5, 0}}, -2, "abx", EV_F5, "F5"},
      {0, {{'x', 0}, {K_UP, 0}}, -2, "abx", EV_UP, "Up"},
      {0, {{'x', 0}, {K_ESC, 0}}, -1, "ab", EV_ESC, "Esc keeps the old text"},
      {EL_KEEP_ON_ESC, {{'x', 0}, {K_ESC, 0}}, -1, "abx", EV_ESC, "... unless asked"},
      {EL_STAY, {{K_TAB, 0}, {K_F5, 0}, {'x', 0}, {K_ENTER, 0}}, 3, "abx", EV_ENTER,
       "staying ignores keys"},
      {EL_PRESELECT, {{K_TAB, 0}}, -2, "ab", EV_TAB, "preselected: an unknown key returns -2"},
  };
  for (const Case& c : cases) {
    Field f("ab", 20, 8, c.flags);
    for (auto [w, s] : c.keys) then([w, s] { hl_key(w, s); });
    EventRecord ev{};
    EXPECT_EQ(edit_line(&f.line, &ev), c.result) << c.what;
    EXPECT_STREQ(f.buf, c.buffer) << c.what;
    EXPECT_EQ(ev.code, c.last) << c.what;
  }
}

TEST_F(WidgetTest, EditMouse) {
  struct Case {
    uint16_t flags;
    std::vector<std::tuple<int, int, int>> clicks;  // row, col, button
    int result;
    const char* buffer;
    const char* what;
  } cases[] = {
      {0, {{5, 13, 0}}, 3, "abc", "a click on the cursor cell is Enter"},
      {0, {{5, 11, 0}, {5, 11, 0}}, 3, "abc", "the first click moves the cursor, the second ends"},
      {0, {{5, 16, 0}, {5, 13, 0}}, 3, "abc", "a click behind the text puts the cursor at its end"},
      {0, {{5, 9, 0}}, -3, "abc", "left of the field"},
      {0, {{6, 12, 0}}, -3, "abc", "below the field"},
      {EL_STAY, {{6, 12, 0}, {5, 13, 0}}, 3, "abc", "staying ignores clicks outside"},
      {0, {{5, 12, 1}}, -1, "abc", "the right button is Esc"},
  };
  for (const Case& c : cases) {
    Field f("abc", 20, 8, c.flags);
    for (auto [r, col, b] : c.clicks) then_click(r, col, b);
    EventRecord ev{};
    EXPECT_EQ(edit_line(&f.line, &ev), c.result) << c.what;
    EXPECT_STREQ(f.buf, c.buffer) << c.what;
    EXPECT_EQ(steps_left(), 0) << c.what;
  }
  // A click drops an inverted preselection and places the cursor.
  Field f("abc", 20, 8, EL_PRESELECT | EL_SHOW_SELECT);
  then([] {
    EXPECT_EQ(hl_attr(5, 10), make_attr(7, 1));  // white on blue, inverted, loses intensity
    EXPECT_EQ(hl_attr(5, 13), make_attr(1, 15));
  });
  then_click(5, 11);
  then([] {
    EXPECT_EQ(hl_attr(5, 10), make_attr(1, 15));
    EXPECT_EQ(cursor_col(), 11);
  });
  then_keys({'x', K_ENTER});
  EXPECT_EQ(edit_line(&f.line, nullptr), 4);
  EXPECT_STREQ(f.buf, "axbc");
}

TEST_F(WidgetTest, EditCursorShapesAndRestore) {
  cur_shape(CUR_HIDDEN);
  cur_move(2, 3);
  Field f("ab", 20, 8);
  int kinds[2] = {};
  then([&] { cur_get(&kinds[0], nullptr, nullptr); });
  then_keys({K_INS});
  then([&] { cur_get(&kinds[1], nullptr, nullptr); });
  then_keys({K_ENTER});
  edit_line(&f.line, nullptr);
  EXPECT_EQ(kinds[0], CUR_UNDERLINE);
  EXPECT_EQ(kinds[1], CUR_BLOCK);
  int kind, row, col;
  cur_get(&kind, &row, &col);
  EXPECT_EQ(kind, CUR_HIDDEN);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 3);
}

TEST_F(WidgetTest, DigitRefusedBeeps) {
  Field f("12", 20, 8, EL_DIGITS | EL_BEEP);
  size_t tones = hl_tones().size();
  then_keys({'a', K_ENTER});
  EXPECT_EQ(edit_line(&f.line, nullptr), 2);
  ASSERT_EQ(hl_tones().size(), tones + 2);  // one note and the silence after it
  // E of octave 1 through the timer divisor.
  EXPECT_EQ(hl_tones()[tones].second, 1193182u / ((119000 / note_frequency(12 + 5)) * 16));
}

TEST_F(WidgetTest, EditFieldsOffTheScreen) {
  // A field running past the last column is cut there.
  char buf[200] = "";
  EditLine wide{buf, 150, 5, 75, 250, 1, 15, 0};
  std::string typed(100, 'q');
  then([&] { hl_type(typed); });
  then([] {
    EXPECT_EQ(hl_text(5, 75, 6), "qqqqq ");
    int kind, row, col;
    cur_get(&kind, &row, &col);
    EXPECT_EQ(col, 80);
  });
  then_keys({K_ENTER});
  EXPECT_EQ(edit_line(&wide, nullptr), 100);
  EXPECT_EQ(std::string(buf), typed);
  // No cell on the screen: nothing is shown and the edit ends at once.
  EditLine none[] = {
      {buf, 10, 5, 20, 19, 1, 15, 0},  // last before first
      {buf, 10, 0, 1, 10, 1, 15, 0},   // row 0
      {buf, 10, 26, 1, 10, 1, 15, 0},  // below the screen
      {buf, 10, 5, 81, 90, 1, 15, 0},  // right of it
  };
  std::string before = snapshot();
  for (const EditLine& l : none) EXPECT_EQ(edit_line(&l, nullptr), -1);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(edit_line(nullptr, nullptr), -1);
}
