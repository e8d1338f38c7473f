#include <cstring>
#include <vector>

#include "widget_fixture.h"

namespace {

// A whole screen as it should be, cell by cell, starting from the cleared screen.
class Expected {
 public:
  explicit Expected(int rows) : rows_(rows), cells_(static_cast<size_t>(rows) * 80, {' ', 0x07}) {}
  void put(int row, int col, uint8_t ch, uint8_t attr) { at(row, col) = {ch, attr}; }
  void text(int row, int col, const char* s, uint8_t attr) {
    for (; *s; ++s) put(row, col++, static_cast<uint8_t>(*s), attr);
  }
  void shadow(int row, int col) { at(row, col).second = 0x08; }  // grey on black dims to dark grey
  // A single-line frame filled with blanks.
  void box(int top, int left, int bottom, int right, uint8_t attr) {
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c) {
        uint8_t ch = ' ';
        if (r == top || r == bottom) ch = 0xC4;
        else if (c == left || c == right) ch = 0xB3;
        put(r, c, ch, attr);
      }
    put(top, left, 0xDA, attr);
    put(top, right, 0xBF, attr);
    put(bottom, left, 0xC0, attr);
    put(bottom, right, 0xD9, attr);
    for (int r = top + 1; r <= bottom + 1; ++r) shadow(r, right + 1), shadow(r, right + 2);
    for (int c = left + 2; c <= right + 2; ++c) shadow(bottom + 1, c);
  }
  // Every cell that differs from the screen, as "row,col".
  std::vector<std::string> diff() const {
    std::vector<std::string> out;
    for (int r = 1; r <= rows_; ++r)
      for (int c = 1; c <= 80; ++c) {
        auto [ch, attr] = cells_[static_cast<size_t>((r - 1) * 80 + c - 1)];
        if (hl_char(r, c) != ch || hl_attr(r, c) != attr)
          out.push_back(std::to_string(r) + "," + std::to_string(c));
      }
    return out;
  }

 private:
  std::pair<uint8_t, uint8_t>& at(int row, int col) {
    return cells_[static_cast<size_t>((row - 1) * 80 + col - 1)];
  }
  int rows_;
  std::vector<std::pair<uint8_t, uint8_t>> cells_;
};

const uint8_t kAlertBody = make_attr(4, 15);
const uint8_t kAlertSel = make_attr(7, 0);
const uint8_t kAlertButton = make_attr(4, 11);

}  // namespace

// "AB" with two five-column buttons: B = 14, w = 19; centred at rows 10-16, columns 31-50, the
// labels from interior columns 4 and 11, the first one selected.
TEST_F(WidgetTest, WorkedExampleCellByCell) {
  for (int rows : {25, 50}) {
    restart(rows);
    Expected want(rows);
    want.box(10, 31, 16, 50, kAlertBody);
    want.text(12, 40, "AB", kAlertBody);
    want.text(14, 35, " Yes ", kAlertSel);
    want.text(14, 42, "  No ", kAlertButton);
    std::vector<std::string> diff;
    then([&] { diff = want.diff(); });
    then_keys({K_ENTER});
    EXPECT_EQ(msg_box(&alert_spec, "AB", " Yes @  No ", 0), 0);
    EXPECT_EQ(diff, std::vector<std::string>{}) << rows << " rows";
    EXPECT_EQ(box_current(), box_base());
    EXPECT_EQ(hl_attr(14, 35), 0x07) << "closed";
  }
}

TEST_F(WidgetTest, GeometryOfShortLongAndManyLines) {
  struct Case {
    const char* text;
    const char* buttons;
    int top, left, bottom, right;
    int first_label_col;  // absolute
    const char* what;
  } cases[] = {
      // The standard " Yes @  No  ": the second label has six columns, so B = 15, w = 20.
      {"AB", " Yes @  No  ", 10, 30, 16, 50, 34, "standard Yes/No"},
      {"AB", nullptr, 10, 28, 16, 52, 0, "no buttons: w = 19 + 5"},
      {"", nullptr, 10, 28, 16, 52, 0, "an empty text is one empty line"},
      {"A text line of exactly forty characters.", "  Ok  ", 10, 16, 16, 64, 0, "long line"},
      {"1@2@3@4@5@6@7@8", "  Ok  ", 7, 34, 20, 47, 0, "eight lines: w = 13"},
      {"1@2@3@4@5@6@7@8@9@10", "  Ok  ", 7, 34, 20, 47, 0, "more than eight lines"},
  };
  for (const Case& c : cases) {
    Cells seen;
    then([&] { seen = cells(c.top, c.left, c.bottom, c.right); });
    then_keys({K_ESC});
    msg_box(&plain_spec, c.text, c.buttons, 0);
    ASSERT_EQ(seen.chars.size(), static_cast<size_t>((c.bottom - c.top + 1) * (c.right - c.left + 1)));
    int w = c.right - c.left + 1;
    EXPECT_EQ(static_cast<uint8_t>(seen.chars[0]), 0xDA) << c.what;
    EXPECT_EQ(static_cast<uint8_t>(seen.chars[w - 1]), 0xBF) << c.what;
    EXPECT_EQ(static_cast<uint8_t>(seen.chars[seen.chars.size() - 1]), 0xD9) << c.what;
    EXPECT_EQ(static_cast<uint8_t>(seen.attrs[w + 1]), make_attr(7, 0)) << c.what;
    if (c.first_label_col) {
      EXPECT_EQ(static_cast<uint8_t>(seen.attrs[4 * w + c.first_label_col - c.left]),
                make_attr(3, 0))
          << c.what;
    }
  }
  // The ninth and tenth lines are not read.
  then([] {
    EXPECT_EQ(hl_text(16, 41, 1), "8");
    EXPECT_EQ(hl_text(17, 34, 14), "\xB3" + std::string(12, ' ') + "\xB3");
  });
  then_keys({K_ESC});
  msg_box(nullptr, "1@2@3@4@5@6@7@8@9@10", "  Ok  ", 0);
  // Text lines are centred: column (w / 2 + 1) - length / 2 of the interior.
  then([] { EXPECT_EQ(hl_text(12, 17 + 4, 40), "A text line of exactly forty characters."); });
  then_keys({K_ESC});
  msg_box(nullptr, "A text line of exactly forty characters.", "  Ok  ", 0);
}

TEST_F(WidgetTest, PromptBlinksWithoutButtons) {
  then([] {
    // w = 24: the prompt at interior column 13 - 9 = 4, row n + 3.
    EXPECT_EQ(hl_text(14, 32, 19), " Press any key ... ");
    EXPECT_EQ(hl_attr(14, 32), make_attr(4, 11 + 16));
    EXPECT_EQ(hl_attr(14, 32) & 0x80, 0x80);
  });
  then_keys({0x1E61});
  EXPECT_EQ(msg_box(&alert_spec, "AB", nullptr, 0), 0);
  EXPECT_EQ(box_current(), box_base());
  then_click(1, 1, 1);  // a click dismisses it as well
  EXPECT_EQ(msg_box(&alert_spec, "AB", "", 0), 0);
}

TEST_F(WidgetTest, KeysChooseButtons) {
  const uint16_t alt_n = 0x3100, alt_c = 0x2E00;
  struct Case {
    std::vector<std::pair<uint16_t, uint16_t>> keys;  // word, shift
    int result;
    const char* what;
  } cases[] = {
      {{{K_ENTER, 0}}, 0, "Enter takes the first"},
      {{{K_ESC, 0}}, -1, "Esc"},
      {{{K_RIGHT, 0}, {K_ENTER, 0}}, 1, "Right"},
      {{{K_TAB, 0}, {K_TAB, 0}, {K_TAB, 0}, {K_ENTER, 0}}, 0, "Tab wraps to the first"},
      {{{K_LEFT, 0}, {K_ENTER, 0}}, 2, "Left on the first wraps to the last"},
      {{{0x316E, 0}}, 1, "n"},
      {{{0x314E, KB_LSHIFT}}, 1, "N"},
      {{{alt_n, KB_ALT}}, 1, "Alt+N"},
      {{{alt_c, KB_ALT}}, 2, "Alt+C"},
      {{{0x2D78, 0}, {K_F5, 0}, {K_UP, 0}, {K_ENTER, 0}}, 0, "other keys do nothing"},
  };
  for (const Case& c : cases) {
    for (auto [w, s] : c.keys) then([w, s] { hl_key(w, s); });
    EXPECT_EQ(msg_box(&plain_spec, "Sure?", " Yes @  No  @ Cancel ", 0), c.result) << c.what;
    EXPECT_EQ(steps_left(), 0) << c.what;
    EXPECT_EQ(box_current(), box_base()) << c.what;
  }
}

TEST_F(WidgetTest, TheDefaultButtonStartsSelected) {
  then([] { hl_key(K_ENTER); });
  EXPECT_EQ(msg_box(&plain_spec, "Drive", " C @ D @ E ", 0, 1), 1);
  then([] { hl_key(K_RIGHT); });
  then([] { hl_key(K_ENTER); });
  EXPECT_EQ(msg_box(&plain_spec, "Drive", " C @ D @ E ", 0, 2), 0);  // Right wraps from the last
  then([] { hl_key(K_ENTER); });
  EXPECT_EQ(msg_box(&plain_spec, "Drive", " C @ D @ E ", 0, 7), 0);  // out of range: the first
}

TEST_F(WidgetTest, HotLetterPausesOnItsChoice) {
  uint64_t t0 = hl_now_ms();
  then([] { hl_key(0x316E); });
  EXPECT_EQ(msg_box(&alert_spec, "Sure?", msg_texts[MSG_YES_NO], 0), 1);
  EXPECT_EQ(hl_now_ms() - t0, 140u);
  // With "Disable exploding windows" there is no pause.
  ui_hooks.no_explode = [] { return true; };
  t0 = hl_now_ms();
  then([] { hl_key(0x316E); });
  EXPECT_EQ(msg_box(&alert_spec, "Sure?", msg_texts[MSG_YES_NO], 0), 1);
  EXPECT_EQ(hl_now_ms() - t0, 0u);
}

TEST_F(WidgetTest, HotLettersInRussian) {
  // " Да @ Нет " in code page 866; either case of the letter chooses, Alt with a Latin letter
  // does not.
  const char* buttons = " \x84\xA0 @ \x8D\xA5\xE2 ";
  struct Case {
    uint16_t word, shift;
    int result;
  } cases[] = {{0x00AD, 0, 1}, {0x008D, KB_LSHIFT, 1}, {0x00A4, 0, 0}, {0x3100, KB_ALT, -1}};
  for (const Case& c : cases) {
    then([c] { hl_key(c.word, c.shift); });
    if (c.result < 0) then_keys({K_ESC});
    EXPECT_EQ(msg_box(&plain_spec, "?", buttons, 0), c.result) << c.word;
  }
}

TEST_F(WidgetTest, MouseChoosesButtons) {
  // "Sure?" with " Yes @  No  @ Cancel ": B = 5+2 + 6+2 + 8+2 = 25, w = 30; box 25..55 at rows
  // 10..16; labels at interior 4, 11, 19 = columns 29, 36, 44 on row 14.
  struct Case {
    std::vector<std::tuple<int, int, int>> clicks;  // row, col, button
    int result;
    const char* what;
  } cases[] = {
      {{{14, 29, 0}}, 0, "the selected button"},
      {{{14, 38, 0}}, 1, "another button: selected, then chosen"},
      {{{14, 46, 0}}, 2, "Cancel"},
      {{{14, 34, 0}, {12, 40, 0}, {14, 29, 0}}, 0, "between labels and inside the box: nothing"},
      {{{3, 3, 1}}, -1, "right button outside"},
      {{{3, 3, 0}, {14, 36, 0}}, 1, "left button outside: nothing"},
      {{{12, 40, 1}, {14, 29, 1}}, 0, "right button inside acts like the left"},
  };
  for (const Case& c : cases) {
    for (auto [r, col, b] : c.clicks) then_click(r, col, b);
    EXPECT_EQ(msg_box(&plain_spec, "Sure?", msg_texts[MSG_YES_NO_CANCEL], 0), c.result) << c.what;
    EXPECT_EQ(steps_left(), 0) << c.what;
  }
  // With a single button any press answers 0.
  then_click(1, 1, 1);
  EXPECT_EQ(msg_box(&plain_spec, "Done", msg_texts[MSG_OK], 0), 0);
}

TEST_F(WidgetTest, ExplodingEndsAsTheSameBox) {
  pattern();
  std::string before = snapshot();
  std::string plain, exploded;
  then([&] { plain = snapshot(); });
  then_keys({K_ENTER});
  msg_box(&alert_spec, "Exploding", msg_texts[MSG_OK_CANCEL], 0);
  ASSERT_EQ(snapshot(), before);
  // "Exploding" with "  Ok  @ Cancel ": w = 23, columns 29..52; the explosion starts at 40..41
  // and its first step is the one that saves the screen.
  then([&] {
    exploded = snapshot();
    EXPECT_EQ(box_current()->prev, box_base()) << "one box on the stack";
    EXPECT_EQ(box_current()->spec.left, 40);
  });
  then_keys({K_ENTER});
  msg_box(&alert_spec, "Exploding", msg_texts[MSG_OK_CANCEL], MB_EXPLODE);
  EXPECT_EQ(exploded, plain);
  EXPECT_EQ(snapshot(), before);
  // "Disable exploding windows" opens it at once.
  ui_hooks.no_explode = [] { return true; };
  then([&] { EXPECT_EQ(box_current()->spec.left, 29); });
  then_keys({K_ENTER});
  msg_box(&alert_spec, "Exploding", msg_texts[MSG_OK_CANCEL], MB_EXPLODE);
}

TEST_F(WidgetTest, ErrorTitleAndNoWait) {
  ASSERT_EQ(msg_box(&plain_spec, "   Saving file...   ", nullptr, MB_NO_WAIT | MB_ERROR), 0);
  // No wait and no buttons: rows 10..14 (n + 3); w = 28, left 26, right 54.
  EXPECT_EQ(hl_text(10, 37, 7), " Error ");
  EXPECT_EQ(hl_char(14, 26), 0xC0);
  EXPECT_EQ(hl_text(12, 31, 20), "   Saving file...   ");
  EXPECT_NE(box_current(), box_base());
  win_close();
  EXPECT_EQ(box_current(), box_base());
  EXPECT_EQ(hl_char(14, 26), ' ');
}

TEST_F(WidgetTest, BadInputStaysOnTheScreen) {
  // A 200-character line: the box takes the screen's width (79) and the line is cut to 71.
  std::string wide(200, 'w');
  then([] {
    EXPECT_EQ(hl_char(10, 1), 0xDA);
    EXPECT_EQ(hl_char(10, 80), 0xBF);
    EXPECT_EQ(hl_text(12, 6, 71), std::string(71, 'w'));
    EXPECT_EQ(hl_char(12, 5), ' ');
    EXPECT_EQ(hl_char(12, 77), ' ');
  });
  then_keys({K_ENTER});
  EXPECT_EQ(msg_box(&alert_spec, wide.c_str(), msg_texts[MSG_OK], 0), 0);
  // Ten buttons of twelve columns: the first five fit (5 x 14 + 5 = 75, box 3..78, labels
  // from column 7); the others are not there, their hot letters included.
  std::string ten;
  for (char c = 'A'; c <= 'J'; ++c) ten += std::string(ten.empty() ? "" : "@") + " " + c + "-button   ";
  then([] {
    EXPECT_EQ(hl_text(14, 7, 12), " A-button   ");
    EXPECT_EQ(hl_text(14, 63, 12), " E-button   ");
    EXPECT_EQ(hl_char(14, 79), ' ');
  });
  then_keys({0x2166, K_ENTER});
  EXPECT_EQ(msg_box(&plain_spec, "x", ten.c_str(), 0), 0);
  then_keys({0x1265});
  EXPECT_EQ(msg_box(&plain_spec, "x", ten.c_str(), 0), 4);
  // A box placed below the screen is refused by the window layer: nothing to close, the box
  // beneath stays open.
  WindowSpec outer = box(2, 2, 6, 20);
  ASSERT_EQ(win_open(SAVE_WHOLE, &outer), 0);
  BoxNode* was = box_current();
  WindowSpec low = plain_spec;
  low.top = 60;
  low.left = 10;
  then_keys({K_ENTER});
  EXPECT_EQ(msg_box(&low, "x", msg_texts[MSG_OK], 0), 0);
  EXPECT_EQ(box_current(), was);
  EXPECT_EQ(msg_box(&low, "x", nullptr, MB_NO_WAIT), -1);
  EXPECT_EQ(box_current(), was);
}

TEST_F(WidgetTest, PlacedBoxAndChangedStyle) {
  WindowSpec at = plain_spec;
  at.top = 16;
  at.left = 25;
  at.fill_char = 7;  // grey buttons
  then([] {
    EXPECT_EQ(hl_char(16, 25), 0xDA);
    EXPECT_EQ(hl_attr(20, 25 + 11), make_attr(7, 7));  // "  No  " on row 16 + 4
  });
  then_keys({K_ESC});
  EXPECT_EQ(msg_box(&at, "AB", msg_texts[MSG_YES_NO], 0), -1);
  alert_spec.fill_char = 7;
  msg_box_init();
  EXPECT_EQ(alert_spec.fill_char, 11);
}
