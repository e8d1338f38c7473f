// Clicks in the panels: the panel under the pointer becomes active, the cursor goes to the
// file clicked, a right-button drag marks what it passes.
#include "panel_clicks.h"

#include "panel_fixture.h"
#include "shell_events.h"
#include "input.h"
#include "shell_loop.h"

TEST_F(PanelTest, ClicksChooseThePanelAndTheFile) {
  for (const char* n : {"a1", "a2", "a3", "a4", "a5"}) file(n);
  draw_all();
  Panel& left = panel(1);
  Panel& right = panel(2);
  ASSERT_EQ(active_panel(), &left);
  // Row 3 is the first file row (".." is absent at the root): a2 is on row 4.
  EXPECT_EQ(entry_at(left, 4, 5), 1);
  EXPECT_EQ(entry_at(left, 20, 5), 4);  // below the last file: the last one
  act_click(5, 45, 0);
  EXPECT_EQ(active_panel(), &right);
  EXPECT_EQ(panel_current(right), 2);
  act_click(4, 5, 0);
  EXPECT_EQ(active_panel(), &left);
  EXPECT_EQ(panel_current(left), 1);
  // The right button marks; a second right click on a marked file unmarks it.
  act_click(6, 5, 1);
  EXPECT_TRUE(panel_files(left)[3].flags & FE_MARKED);
  EXPECT_EQ(panel_current(left), 3);
  act_click(6, 5, 1);
  EXPECT_FALSE(panel_files(left)[3].flags & FE_MARKED);
}

TEST_F(PanelTest, RightDragMarksEveryFileItPasses) {
  for (const char* n : {"b1", "b2", "b3", "b4", "b5", "b6"}) file(n);
  draw_all();
  Panel& left = panel(1);
  hl_mouse_move(3, 5);
  hl_mouse_button(1, true);
  hl_on_idle(nullptr);
  EventRecord press{};
  ASSERT_EQ(get_event(&press, EM_POLL), EV_PRESS);  // the press as the event wait took it
  int step = 0;
  hl_on_idle([&] {
    ++step;
    if (step < 5) hl_mouse_move(3 + step, 5);
    else hl_mouse_button(1, false);
  });
  settings.event.type = EVENT_MOUSE;
  settings.event.code = 1;
  settings.event.mouse_row = 3;
  settings.event.mouse_col = 5;
  qx_action();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(panel_files(left)[i].flags & FE_MARKED) << i;
  EXPECT_FALSE(panel_files(left)[5].flags & FE_MARKED);
}
