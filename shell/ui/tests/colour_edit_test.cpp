#include "colour_edit.h"
#include "widget_fixture.h"

namespace {
constexpr uint16_t kShift = 0x02;
}

// A box from row 5, column 10 to row 10, column 30 with one item at relative row 2, columns 2-5.
TEST_F(WidgetTest, ColourEditorParts) {
  WindowSpec s = box(5, 10, 10, 30);
  spec_set_title(s, " Box ");
  ASSERT_EQ(win_open(SAVE_WHOLE, &s), 0);
  uint8_t item = colour_byte(4, 14);
  ColourItem items[] = {{"The item", 2, 2, 2, 5, &item}};
  scr_attr(7, 12, 4, 14, 4, 0);
  then([] { EXPECT_EQ(hl_row(25), "Border..."); });
  then_keys({K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT});
  then([] { EXPECT_EQ(hl_row(25), "Title..."); });
  then_keys({K_RIGHT}, kShift);  // the title's foreground + 1
  then([] { EXPECT_EQ(hl_attr(5, 19), make_attr(3, 1)); });
  then_keys({K_DOWN, K_DOWN});
  then([] { EXPECT_EQ(hl_row(25), "Window..."); });
  then_keys({K_UP}, kShift);  // the body's background + 1: the item keeps its colours
  then([] {
    EXPECT_EQ(hl_attr(7, 20), make_attr(2, 15));
    EXPECT_EQ(hl_attr(7, 12), make_attr(4, 14));
  });
  then_keys({K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_LEFT});
  then([] { EXPECT_EQ(hl_row(25), "The item"); });
  then_keys({K_LEFT, K_DOWN}, kShift);  // foreground - 1, background - 1
  then_keys({K_ESC});
  EXPECT_EQ(edit_colours(&s, items, 1, 1), 0);
  EXPECT_EQ(item, colour_byte(3, 13));
  EXPECT_EQ(hl_attr(7, 13), make_attr(3, 13));
  EXPECT_EQ(s.title_fg, 1);
  EXPECT_EQ(s.body_bg, 2);
  EXPECT_EQ(s.frame_fg, 14) << "the border was not changed";
  win_close();
}
