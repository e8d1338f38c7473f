// The tree picker on the screen: its lines, the speed search, choosing and leaving.
#include <cstring>
#include <string>
#include <vector>

#include "drive_fixture.h"

namespace {


// On a 25-row screen the window spans rows 3-22; the list fills rows 4-18 from column 7, the
// path shows on row 20 and the search on row 21.
constexpr int kListRow = 4, kPathRow = 20, kSearchRow = 21;

class TreePick : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    sample_tree();
  }
  void TearDown() override {
    EXPECT_EQ(steps_left(), 0) << "every step ran";
    DriveTest::TearDown();
  }
  static bool bar_on(int i) { return hl_attr(kListRow + i, 7) == make_attr(0, 14); }
  static std::string path_row() { return hl_text(kPathRow, 7, 20); }
  static std::string search_row() { return hl_text(kSearchRow, 22, 12); }
};

TEST_F(TreePick, LinesAndWindow) {
  std::string before = hl_text(1, 1, 80);
  then([] {
    // The tree's lines as the box characters draw them.
    const char* want[] = {"\\", "├──DOS", "├──GAMES", "│  ├──DOOM", "│  └──QUAKE", "└──WINDOWS",
                          "   └──SYSTEM"};
    for (int i = 0; i < 7; ++i) {
      std::string row = hl_row(kListRow + i);
      EXPECT_EQ(row.rfind("     ║" + std::string(want[i]) + "  ", 0), 0u) << row;
    }
    EXPECT_EQ(hl_text(3, 38, 5), " QXD ");
    EXPECT_EQ(hl_char(3, 6), 0xC9);
    EXPECT_EQ(hl_char(22, 75), 0xBC);
    EXPECT_EQ(hl_char(19, 7), 0xC4);
    EXPECT_EQ(hl_char(19, 74), 0xC4);
    EXPECT_EQ(hl_text(kSearchRow, 7, 14), " Speed search:");
    EXPECT_EQ(hl_text(kSearchRow, 47, 27), "Press ^ENTER for next entry");
    EXPECT_EQ(hl_attr(kListRow + 1, 7), make_attr(3, 15)) << "menu background, find foreground";
    EXPECT_TRUE(bar_on(0)) << "the panel's directory, the root";
    EXPECT_EQ(path_row(), "C:\\                 ");
  });
  then_keys({K_ESC});
  char out[80] = "unchanged";
  EXPECT_EQ(tree_pick(nullptr, out, sizeof out), 0);
  EXPECT_STREQ(out, "unchanged");
  EXPECT_EQ(box_current(), box_base());
  EXPECT_EQ(hl_text(1, 1, 80), before);
}

TEST_F(TreePick, SpeedSearch) {
  then([] { hl_type("d"); });
  then([] {
    EXPECT_TRUE(bar_on(1)) << "DOS";
    EXPECT_EQ(search_row(), "d           ");
    EXPECT_EQ(path_row(), "C:\\DOS              ");
    hl_type("o");
  });
  then([] {
    EXPECT_TRUE(bar_on(1)) << "DO still matches DOS";
    EXPECT_EQ(search_row(), "do          ");
    hl_key(K_CTRL_ENTER, KB_CTRL);
  });
  then([] {
    EXPECT_TRUE(bar_on(3)) << "the next DO: DOOM";
    EXPECT_FALSE(bar_on(1));
    EXPECT_EQ(path_row(), "C:\\GAMES\\DOOM       ");
    hl_type("x");
  });
  then([] {
    EXPECT_EQ(search_row(), "do          ") << "a character that matches nothing is refused";
    EXPECT_TRUE(bar_on(3));
    hl_key(K_CTRL_ENTER, KB_CTRL);
  });
  then([] {
    EXPECT_TRUE(bar_on(1)) << "from the top again";
    hl_key(K_BSP);
  });
  then([] {
    EXPECT_EQ(search_row(), "d           ");
    EXPECT_TRUE(bar_on(1));
    hl_key(K_BSP);
  });
  then([] {
    EXPECT_EQ(search_row(), "            ");
    EXPECT_TRUE(bar_on(1)) << "the empty text: the first line with a name";
    hl_type("W");
  });
  then([] {
    EXPECT_TRUE(bar_on(5));
    hl_key(K_DOWN);
  });
  then([] {
    EXPECT_TRUE(bar_on(6));
    EXPECT_EQ(search_row(), "            ") << "a move clears the search";
    hl_key(K_ENTER);
  });
  char out[80] = "";
  EXPECT_EQ(tree_pick(nullptr, out, sizeof out), 1);
  EXPECT_STREQ(out, "C:\\WINDOWS\\SYSTEM");
}

TEST_F(TreePick, StartsOnThePanelsDirectoryAndCancelsWithF10) {
  set_path(panel_records[0], "C:\\games\\quake");
  then([] {
    EXPECT_TRUE(bar_on(4));
    hl_key(K_GREY_MINUS);
  });
  then([] {
    EXPECT_TRUE(bar_on(3));
    hl_key(K_GREY_PLUS);
  });
  then([] {
    EXPECT_TRUE(bar_on(4));
    hl_key(K_F10);
  });
  char out[80] = "kept";
  EXPECT_EQ(tree_pick(nullptr, out, sizeof out), 0);
  EXPECT_STREQ(out, "kept");
}

TEST_F(TreePick, ChoosingWithTheMouseAndTheRoot) {
  then_click(kListRow + 2, 20);
  then([] {
    EXPECT_TRUE(bar_on(2));
    hl_click(kListRow + 2, 20);
  });
  char out[80] = "";
  EXPECT_EQ(tree_pick(nullptr, out, sizeof out), 1) << "a second click on the line";
  EXPECT_STREQ(out, "C:\\GAMES");
  then_keys({K_HOME, K_ENTER});
  EXPECT_EQ(tree_pick(nullptr, out, sizeof out), 1);
  EXPECT_STREQ(out, "C:") << "the root is the drive alone";
}

TEST_F(TreePick, BlackAndWhiteBar) {
  settings.colour_scheme = SCHEME_BLACK_WHITE;
  apply_colour_scheme();
  then([] {
    EXPECT_EQ(hl_attr(kListRow, 7), make_attr(0, 7));
    hl_key(K_ESC);
  });
  char out[80] = "";
  tree_pick(nullptr, out, sizeof out);
}

TEST_F(TreePick, GotoSendsTheActivePanelThere) {
  then_keys({K_DOWN, K_DOWN, K_ENTER});
  EXPECT_EQ(tree_goto(), 1);
  const Panel& p = panel_records[0];
  EXPECT_STREQ(p.path, "C:\\GAMES");
  EXPECT_EQ(p.flags & (PF_REREAD | PF_REDRAW), uint32_t{PF_REREAD | PF_REDRAW});
  char cwd[80];
  dos_getcwd(2, cwd, sizeof cwd);
  EXPECT_STREQ(cwd, "GAMES");
  then_keys({K_HOME, K_ENTER});
  EXPECT_EQ(tree_goto(), 1);
  EXPECT_STREQ(p.path, "C:\\") << "the root completed with its backslash";
  then_keys({K_ESC});
  EXPECT_EQ(tree_goto(), 0);
}

TEST_F(TreePick, ADriveWithoutCacheIsScannedFirst) {
  tree_cache_drop("C:\\");
  ASSERT_FALSE(cache_exists());
  then([] {
    EXPECT_EQ(hl_row(kListRow).rfind("     ║\\  ", 0), 0u) << hl_row(kListRow);
    hl_key(K_END);
  });
  then_keys({K_ENTER});
  char out[80] = "";
  EXPECT_EQ(tree_pick(nullptr, out, sizeof out), 1);
  EXPECT_TRUE(cache_exists());
  EXPECT_EQ(tree_count(), 7);
  EXPECT_EQ(std::string(out).rfind("C:\\", 0), 0u);
}

}  // namespace
