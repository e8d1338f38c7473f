// The tree as a panel view: its lines in the panel's box, the bar, steering the file panel,
// and the keys it hands back to the main loop.
#include <cstring>
#include <string>
#include <vector>

#include "drive_fixture.h"
#include "input.h"
#include "panels.h"
#include "pc.h"

namespace {

class TreePanel : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    sample_tree();
    Panel& tree = panel(1);
    set_path(tree, "C:\\");
    tree.flags = PF_ON;
    tree.view_mode = VIEW_TREE;
    panel_geometry();
    tree_register_views();
  }
  void TearDown() override {
    panels_clear_views();
    settings.options &= ~(OPT_MINI_STATUS | OPT_AUTO_CHANGE_DIR);
    EXPECT_EQ(steps_left(), 0) << "every step ran";
    DriveTest::TearDown();
  }
  static Panel& panel(int i) { return panel_records[i]; }
  static Panel& files() { return panel(0); }
  static Panel& tree() { return panel(1); }
  // Screen row and first column of tree line i.
  static int row_of(int i) { return tree().window.top + 1 + i; }
  static int col() { return tree().window.left + 1; }
  static bool bar_on(int i) {
    const Panel& t = tree();
    return hl_attr(row_of(i), col()) == make_attr(t.current_bg, t.marked_fg);
  }
  static void draw_tree() {
    tree().flags |= PF_REDRAW;
    qx_drawwindow(tree());
  }
};

TEST_F(TreePanel, LinesInThePanelsBox) {
  draw_tree();
  const char* want[] = {"\\", "├──DOS", "├──GAMES", "│  ├──DOOM", "│  └──QUAKE", "└──WINDOWS",
                        "   └──SYSTEM"};
  for (int i = 0; i < 7; ++i) {
    std::string row = hl_row(row_of(i));
    EXPECT_NE(row.find("║" + std::string(want[i]) + "  "), std::string::npos) << row;
  }
  EXPECT_EQ(hl_char(row_of(1), col()), 0xC3) << "the lines start at the box's first column";
  EXPECT_EQ(hl_char(row_of(4), col() + 3), 0xC0);
  EXPECT_NE(hl_row(tree().window.top).find(" Tree "), std::string::npos);
  // Not the active panel: the bar takes the body's background.
  EXPECT_EQ(hl_attr(row_of(0), col()) >> 4, tree().window.body_bg);
  EXPECT_FALSE(bar_on(0));
}

TEST_F(TreePanel, EnterSteersTheFilePanelAndTabLeaves) {
  settings.active_panel = panel_ref(&tree());
  set_path(files(), "C:\\GAMES\\DOOM");
  draw_tree();
  then([] {
    EXPECT_TRUE(bar_on(3)) << "the file panel's directory";
    hl_key(K_UP);
  });
  then([] {
    EXPECT_TRUE(bar_on(2));
    hl_key(K_ENTER);
  });
  then([] {
    EXPECT_STREQ(files().path, "C:\\GAMES");
    EXPECT_TRUE(bar_on(2)) << "the tree stays";
    hl_key(K_TAB);
  });
  tree_panel_view(tree(), false);
  EventRecord ev{};
  ASSERT_EQ(get_event(&ev, EM_POLL), EV_KEY) << "the key is put back for the main loop";
  EXPECT_EQ(ev.code, EV_TAB);
}

TEST_F(TreePanel, EnterWithACommandTypedChangesNothing) {
  settings.active_panel = panel_ref(&tree());
  std::snprintf(settings.command_line, sizeof settings.command_line, "dir");
  then_keys({K_DOWN, K_ENTER, K_TAB});
  tree_panel_view(tree(), false);
  settings.command_line[0] = 0;
  EXPECT_STREQ(files().path, "C:\\");
}

TEST_F(TreePanel, MiniStatusShowsTheHighlightedPath) {
  settings.options |= OPT_MINI_STATUS;
  settings.active_panel = panel_ref(&tree());
  draw_tree();
  const int path_row = tree().window.bottom - 1;
  then([=] {
    EXPECT_EQ(hl_text(path_row, col(), 3), "C:\\");
    EXPECT_EQ(hl_char(row_of(1), col()), 0xC3);
    EXPECT_EQ(hl_char(path_row - 1, col()), 0xC4) << "the line above the path";
    hl_key(K_END);
  });
  then([=] {
    EXPECT_EQ(hl_text(path_row, col(), 18), "C:\\WINDOWS\\SYSTEM ");
    hl_key(K_TAB);
  });
  tree_panel_view(tree(), false);
}

TEST_F(TreePanel, AutoChangeDirFollowsTheBarAtRest) {
  settings.options |= OPT_AUTO_CHANGE_DIR;
  settings.active_panel = panel_ref(&tree());
  draw_tree();
  // Every poll of the rest comes here: two moves at once, then watch the file panel.
  int state = 0;
  uint64_t moved = 0, followed = 0;
  std::vector<std::string> seen;
  hl_on_idle([&] {
    if (state == 0) {
      hl_key(K_DOWN);
      hl_key(K_DOWN);
      moved = pc_millis();
      state = 1;
    } else if (state == 1) {
      if (seen.empty() || seen.back() != files().path) seen.push_back(files().path);
      if (std::strcmp(files().path, "C:\\GAMES") == 0) {
        followed = pc_millis();
        hl_key(K_TAB);
        state = 2;
      } else if (pc_millis() - moved > 5000) {
        hl_close_input();
      }
    } else {
      hl_close_input();
    }
  });
  tree_panel_view(tree(), false);
  ASSERT_EQ(state, 2) << "the file panel followed";
  EXPECT_EQ(seen, (std::vector<std::string>{"C:\\", "C:\\GAMES"})) << "only where the bar rested";
  EXPECT_GE(followed - moved, 290u);
}

}  // namespace
