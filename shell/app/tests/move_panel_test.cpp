// MovePanel through Ctrl-M: the frame stays on the screen, the panel it leaves or covers shows
// right, and the place is kept through Ctrl-O, a new screen size and a restart, not Ctrl-F.
#include <cstring>

#include "input.h"
#include "move_panel.h"
#include "panel_fixture.h"
#include "shell_events.h"
#include "shell_loop.h"

namespace {


std::vector<int> rect(const Panel& p) {
  return {p.window.top, p.window.left, p.window.bottom, p.window.right};
}

class MoveTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) file(n);
    std::snprintf(settings.home_dir, sizeof settings.home_dir, "%s/", root.c_str());
    // The user's screen behind the panels: blank.
    scr_clear(0, 7);
    user_screen = scr_save(nullptr);
    panels_set_user_screen(user_screen);
    draw_all();
  }
  void TearDown() override {
    panels_set_user_screen(nullptr);
    scr_free(user_screen);
    PanelTest::TearDown();
  }
  uint8_t* user_screen = nullptr;
  void keys(std::initializer_list<uint16_t> words, uint16_t shift = 0) {
    for (uint16_t w : words) then_key(w, shift);
  }
};

}  // namespace

TEST_F(MoveTest, MovingOverTheOtherPanelAndBack) {
  Panel& p = panel(1);
  const std::vector<int> start = rect(p);  // rows 1-23, columns 1-40
  const std::string right_frame = hl_text(10, 41, 40);
  keys({K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT});
  then([&] {
    EXPECT_EQ(hl_char(1, 6), 0xC9) << "the frame moved";
    EXPECT_EQ(hl_attr(1, 6) & 0x80, 0x80) << "and blinks";
    EXPECT_NE(hl_char(10, 1), 0xBA) << "the old left edge is gone";
    EXPECT_EQ(hl_text(10, 46, 35), right_frame.substr(5)) << "the other panel beside it";
  });
  keys({K_LEFT, K_LEFT});
  then([&] { EXPECT_EQ(hl_text(10, 44, 37), right_frame.substr(3)) << "uncovered again"; });
  keys({K_UP, K_UP, K_LEFT}, KB_LSHIFT);  // two rows and a column smaller
  keys({K_ESC});
  act_key(EV_CTRL + 'M');
  EXPECT_EQ(rect(p), (std::vector<int>{start[0], start[1] + 3, start[2] - 2, start[3] + 2}));
  EXPECT_TRUE(p.flags & PF_USER_POSITIONED);
  const WindowSpec& w = p.window;
  EXPECT_EQ(p.visible_count, (w.bottom - w.top - 4) * ((w.right - w.left) / 13)) << "what fits now";
  qx_drawall();
  EXPECT_EQ(hl_char(1, 4), 0xC9);
  EXPECT_EQ(hl_attr(1, 4) & 0x80, 0);
  EXPECT_EQ(hl_char(start[2] - 2, 4), 0xC8) << "the new bottom frame";
  EXPECT_EQ(hl_char(10, 42), 0xBA) << "the active panel is drawn over the other";
  EXPECT_EQ(hl_text(10, 43, 38), right_frame.substr(2));
}

TEST_F(MoveTest, ThePlaceIsKeptOrDropped) {
  Panel& p = panel(1);
  const std::vector<int> start = rect(p);
  keys({K_DOWN, K_DOWN, K_ESC});
  act_key(EV_CTRL + 'M');
  const std::vector<int> moved = rect(p);
  ASSERT_EQ(moved[0], start[0] + 2);

  act_key(EV_CTRL + 'O');
  act_key(EV_CTRL + 'O');
  qx_drawall();
  EXPECT_EQ(rect(p), moved) << "Ctrl-O";

  settings.screen_rows = 50;
  panel_geometry();
  settings.screen_rows = 25;
  panel_geometry();
  EXPECT_EQ(rect(p), moved) << "a new screen size";
  // Placed low on a 50-row screen, it comes back onto a 25-row one whole.
  settings.screen_rows = 50;
  p.window.top = 30, p.window.bottom = 45;
  panel_geometry();
  settings.screen_rows = 25;
  panel_geometry();
  EXPECT_EQ(rect(p), (std::vector<int>{10, 1, 25, 40}));
  p.window.top = static_cast<int8_t>(moved[0]), p.window.bottom = static_cast<int8_t>(moved[2]);

  ASSERT_EQ(setup_save(false), 0);
  settings.options &= ~OPT_LOADED;
  p.window.top = 1;
  setup_load();
  EXPECT_EQ(rect(panel(1)), moved) << "a restart";
  EXPECT_TRUE(panel(1).flags & PF_USER_POSITIONED);

  act_key(EV_CTRL + 'F');
  act_key(EV_CTRL + 'F');
  qx_drawall();
  // Back to the automatic geometry, which takes a panel below the first row for a lower one.
  EXPECT_EQ(rect(panel(1)), (std::vector<int>{12, 1, 23, 40})) << "Ctrl-F";
  EXPECT_FALSE(panel(1).flags & PF_USER_POSITIONED);
}

TEST_F(MoveTest, TheWindowItemAndAnInactivePanel) {
  settings.options |= OPT_WINDOW_ITEMS;
  draw_all();
  Panel& q = panel(2);
  keys({K_LEFT, K_ESC});
  hl_click(q.window.top, q.window.right - 2);
  settings.event.type = EVENT_MOUSE;
  settings.event.code = 0;
  settings.event.mouse_row = static_cast<uint16_t>(q.window.top);
  settings.event.mouse_col = static_cast<uint16_t>(q.window.right - 2);
  qx_action();
  EXPECT_EQ(q.window.left, 40);
  EXPECT_TRUE(q.flags & PF_USER_POSITIONED);
}
