// Menu command codes reach their commands: the compare kinds, a panel's filter and its quick
// view, for the Left and Right menus and the Panels menu alike.
#include "menu_commands.h"

#include "input.h"
#include "key_table.h"
#include "panel_fixture.h"

namespace {

class MenuCommands : public PanelTest {};

TEST_F(MenuCommands, CompareFilterAndQuickView) {
  file("a.txt");
  draw_all();
  EXPECT_TRUE(menu_command(menu_code(3, 8, 3)));  // select Equal: both panels show C:\ .
  EXPECT_TRUE(panel_files(panel(1))[0].flags & FE_MARKED);
  EXPECT_FALSE(menu_command(menu_code(3, 8, 4)));
  EXPECT_FALSE(menu_command(menu_code(3, 5)));  // a separator

  then_key(K_ESC);
  EXPECT_TRUE(menu_command(menu_code(5, 11)));  // Right, fiLter
  EXPECT_TRUE(script.empty());
  then_key(K_ESC);
  EXPECT_TRUE(menu_command(menu_code(6, 3, 11)));  // Panels, 3-rd Panel, fiLter
  EXPECT_TRUE(script.empty());

  EXPECT_TRUE(menu_command(menu_code(1, 1, 5)));  // Left, Panel Type, quick View
  EXPECT_EQ(panel(1).view_mode, VIEW_QUICK);
  EXPECT_TRUE(menu_command(menu_code(6, 2, 1, 5)));
  EXPECT_EQ(panel(2).view_mode, VIEW_QUICK);
  EXPECT_FALSE(menu_command(0));
}

TEST_F(MenuCommands, FileAttributesAndFindFileOpenTheirBoxes) {
  file("a.txt");
  draw_all();
  auto shows = [this](const char* title) {
    then([title] {
      bool seen = false;
      for (int r = 1; r <= screen_info.rows; ++r) seen |= hl_row(r).find(title) != std::string::npos;
      EXPECT_TRUE(seen) << title;
      hl_key(K_ESC);
    });
  };
  shows(" Attributes ");
  EXPECT_TRUE(menu_command(menu_code(2, 10)));
  shows(" Find file ");
  EXPECT_TRUE(menu_command(menu_code(3, 2)));
  EXPECT_TRUE(script.empty());
  EXPECT_FALSE(menu_command(menu_code(2, 9)));
}

TEST_F(MenuCommands, CtrlQShowsTheQuickViewInTheOtherPanel) {
  draw_all();
  settings.event.code = EV_CTRL + 'q';
  EXPECT_TRUE(key_dispatch());
  EXPECT_EQ(panel(2).view_mode, VIEW_QUICK);
}

}  // namespace
