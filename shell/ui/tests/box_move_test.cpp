#include <string>
#include <vector>

#include "box_move.h"
#include "widget_fixture.h"

namespace {

constexpr uint16_t kShift = 0x02;

std::vector<int> rect(const WindowSpec& s) { return {s.top, s.left, s.bottom, s.right}; }

// The cells of the screen outside a rectangle, in order.
std::string outside(int top, int left, int bottom, int right) {
  std::string s;
  for (int r = 1; r <= screen_info.rows; ++r)
    for (int c = 1; c <= 80; ++c)
      if (r < top || r > bottom || c < left || c > right) {
        s += static_cast<char>(hl_char(r, c));
        s += static_cast<char>(hl_attr(r, c));
      }
  return s;
}

// The same cells of a snapshot.
std::string outside(const std::string& shot, int top, int left, int bottom, int right) {
  std::string s;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      if (r < top || r > bottom || c < left || c > right)
        s += shot.substr(static_cast<size_t>(((r - 1) * 80 + c - 1) * 2), 2);
  return s;
}

uint8_t attr_in(const std::string& shot, int row, int col) {
  return static_cast<uint8_t>(shot[static_cast<size_t>(((row - 1) * 80 + col - 1) * 2 + 1)]);
}

}  // namespace

TEST_F(WidgetTest, MoveBoxStaysOnTheScreenAndKeepsItsSize) {
  struct Case {
    const char* what;
    std::vector<int> start;
    std::vector<uint16_t> keys;
    uint16_t shift;
    std::vector<int> want;
  } cases[] = {
      {"Up at row 1", {1, 10, 5, 30}, {K_UP}, 0, {1, 10, 5, 30}},
      {"Left at column 1", {3, 1, 6, 20}, {K_LEFT, K_LEFT}, 0, {3, 1, 6, 20}},
      {"Down and Right", {3, 10, 6, 20}, {K_DOWN, K_DOWN, K_RIGHT}, 0, {5, 11, 8, 21}},
      {"Down at the last row", {20, 10, 25, 20}, {K_DOWN}, 0, {20, 10, 25, 20}},
      {"Right at the last column", {3, 60, 6, 80}, {K_RIGHT}, 0, {3, 60, 6, 80}},
      {"Shift+Up on height 3", {3, 10, 5, 20}, {K_UP}, kShift, {3, 10, 5, 20}},
      {"Shift+Up on height 4", {3, 10, 6, 20}, {K_UP, K_UP}, kShift, {3, 10, 5, 20}},
      {"Shift+Left to width 3", {3, 10, 6, 14}, {K_LEFT, K_LEFT, K_LEFT}, kShift, {3, 10, 6, 12}},
      {"Shift+Down at the last row", {20, 10, 25, 20}, {K_DOWN}, kShift, {20, 10, 25, 20}},
      {"Shift+Right grows", {3, 10, 6, 20}, {K_RIGHT, K_RIGHT}, kShift, {3, 10, 6, 22}},
      {"Shift+Right at the last column", {3, 10, 6, 80}, {K_RIGHT}, kShift, {3, 10, 6, 80}},
  };
  for (const Case& c : cases) {
    pattern();
    WindowSpec s = box(c.start[0], c.start[1], c.start[2], c.start[3]);
    ASSERT_EQ(win_open(SAVE_WHOLE, &s), 0);
    for (uint16_t k : c.keys) then_keys({k}, c.shift);
    then_keys({K_ESC});
    EXPECT_EQ(move_box(&s, 1), EV_ESC) << c.what;
    EXPECT_EQ(rect(s), c.want) << c.what;
    EXPECT_EQ(rect(box_current()->spec), c.want) << c.what;
    win_close();
  }
}

TEST_F(WidgetTest, MoveBoxRepairsTheScreen) {
  pattern();
  const std::string under = snapshot();
  WindowSpec s = box(5, 10, 10, 30, FRAME_SINGLE, WF_SHADOW);
  ASSERT_EQ(win_open(SAVE_WHOLE, &s), 0);
  win_text(&s, 1, 1, "inside", 1, 15, 0);
  then_keys({K_DOWN, K_DOWN, K_RIGHT});
  then([] {
    EXPECT_EQ(hl_text(8, 12, 6), "inside") << "the contents move with the box";
    EXPECT_EQ(hl_attr(7, 11) & 0x80, 0x80) << "the frame blinks while it moves";
  });
  then_keys({'2'});
  then([] { EXPECT_EQ(hl_char(7, 11), 0xC9) << "a double frame"; });
  then_keys({K_INS, K_INS});  // from below to above, then none
  then_keys({K_TAB});
  EXPECT_EQ(move_box(&s, 1), EV_TAB);
  EXPECT_EQ(rect(s), (std::vector<int>{7, 11, 12, 31}));
  EXPECT_EQ(s.frame_style, FRAME_DOUBLE);
  EXPECT_EQ(s.flags & (WF_SHADOW | WF_SHADOW_ABOVE), 0);
  EXPECT_EQ(hl_attr(7, 11) & 0x80, 0) << "drawn in its own colours at the end";
  // Everything outside the box is what lay under it: the old place and every shadow are gone.
  EXPECT_TRUE(outside(7, 11, 12, 31) == outside(under, 7, 11, 12, 31)) << "cells outside the box";
  win_close();
  EXPECT_TRUE(snapshot() == under) << "closing puts back the screen";
}

TEST_F(WidgetTest, MoveBoxCarriesHostCharacters) {
  scr_clear(0, 7);
  win_host_text(nullptr, 12, 1, "日本 é", 0, 7, 0);
  WindowSpec s = box(5, 10, 10, 30);
  ASSERT_EQ(win_open(SAVE_RECT, &s), 0);
  win_host_text(&s, 1, 1, "Ωé日", 1, 15, 0);
  then_keys({K_DOWN, K_RIGHT});
  const std::string moved = std::string(10, ' ') + "│Ωé日";
  then([&] { EXPECT_EQ(hl_row(7).rfind(moved, 0), 0u) << hl_row(7); });
  // Over the row below, then back off it: what lay under the box shows again.
  then_keys({K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_UP, K_UP, K_UP, K_UP, K_ESC});
  EXPECT_EQ(move_box(&s, 0), EV_ESC);
  EXPECT_EQ(hl_row(7).rfind(moved, 0), 0u) << hl_row(7);
  EXPECT_EQ(hl_row(12), "日本 é");
  win_close();
  EXPECT_EQ(hl_row(12), "日本 é");
  EXPECT_EQ(hl_row(7), "");
}

TEST_F(WidgetTest, InsCyclesTheShadowBackToNone) {
  pattern();
  const std::string under = snapshot();
  WindowSpec s = box(5, 10, 10, 30);
  ASSERT_EQ(win_open(SAVE_WHOLE, &s), 0);
  then_keys({K_INS});
  then([&] { EXPECT_NE(hl_attr(11, 13), attr_in(under, 11, 13)) << "a shadow below"; });
  then_keys({K_INS, K_INS, K_ESC});
  EXPECT_EQ(move_box(&s, 1), EV_ESC);
  EXPECT_EQ(s.flags & (WF_SHADOW | WF_SHADOW_ABOVE), 0);
  EXPECT_TRUE(outside(5, 10, 10, 30) == outside(under, 5, 10, 10, 30)) << "no shadow cells left behind";
  win_close();
}

TEST_F(WidgetTest, BoxToFrontUnderAnotherBox) {
  pattern();
  const std::string under = snapshot();
  WindowSpec a = box(5, 5, 12, 30);
  ASSERT_EQ(win_open(SAVE_RECT, &a), 0);
  win_text(&a, 1, 1, "AAAA", 1, 15, 0);
  WindowSpec b = box(8, 20, 15, 50, FRAME_DOUBLE);
  b.body_bg = 2;
  ASSERT_EQ(win_open(SAVE_RECT, &b), 0);
  win_text(&b, 1, 1, "BBBB", 2, 15, 0);
  const Cells b_cells = cells(8, 20, 15, 50);
  // A comes to the front and moves away to the left and down; B shows whole again.
  then_keys({K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN});
  then_keys({K_ESC});
  EXPECT_EQ(move_box(&a, 0), EV_ESC);
  EXPECT_EQ(rect(a), (std::vector<int>{15, 5, 22, 30}));
  EXPECT_EQ(box_current()->spec.top, 15) << "A is the newest box";
  Cells now = cells(8, 20, 14, 50);  // row 15 lies under A now
  EXPECT_EQ(now.chars, b_cells.chars.substr(0, now.chars.size()));
  EXPECT_EQ(now.attrs, b_cells.attrs.substr(0, now.attrs.size()));
  EXPECT_EQ(hl_text(16, 6, 4), "AAAA");
  win_close();  // A
  EXPECT_EQ(cells(8, 20, 15, 50).chars, b_cells.chars) << "B's save no longer holds A";
  win_close();  // B
  EXPECT_TRUE(snapshot() == under);
  EXPECT_EQ(box_current(), box_base());
}

TEST_F(WidgetTest, MoveBoxByDragging) {
  pattern();
  WindowSpec s = box(5, 10, 10, 30);
  ASSERT_EQ(win_open(SAVE_WHOLE, &s), 0);
  // Inside the box: the whole box follows the pointer.
  then([] {
    hl_mouse_move(7, 15);
    hl_mouse_button(0, true);
  });
  then([] { hl_mouse_move(9, 18); });
  then([] { hl_mouse_button(0, false); });
  // The bottom-right corner: both edges follow.
  then([] {
    hl_mouse_move(12, 33);
    hl_mouse_button(0, true);
  });
  then([] { hl_mouse_move(14, 36); });
  then([] { hl_mouse_button(0, false); });
  // A drag past the screen's edge stops there.
  then([] {
    hl_mouse_move(8, 20);
    hl_mouse_button(0, true);
  });
  then([] { hl_mouse_move(1, 1); });
  then([] { hl_mouse_button(0, false); });
  then_click(20, 70, 1);  // the right button ends it
  EXPECT_EQ(move_box(&s, 1), EV_ESC);
  EXPECT_EQ(rect(s), (std::vector<int>{1, 1, 8, 24})) << "moved, grown by 2 x 3, then to the corner";
  win_close();
}
