// The cursor keys, the directory moves, marking by Ins, by mask and by inverting, and the
// drive box, on the headless machine.
#include <cstdio>
#include <cstring>
#include <string>

#include "panel_commands.h"
#include "panel_fixture.h"
#include "panels_internal.h"

namespace {


std::string current_name(const Panel& p) {
  const int i = panel_current(p);
  return i < 0 ? "" : panel_files(p)[i].name;
}

int marked(const Panel& p) {
  int n = 0;
  for (int i = 0; i < panel_file_count(p); ++i) n += (panel_files(p)[i].flags & FE_MARKED) != 0;
  return n;
}

bool is_marked(const Panel& p, int i) { return panel_files(p)[i].flags & FE_MARKED; }

}  // namespace

class CommandTest : public PanelTest {
 protected:
  // n files "f00".."f(n-1)" at the root.
  void files(int n) {
    for (int i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "f%02d", i);
      file(name);
    }
  }
  // Draws what the commands left stale, as the loop does.
  static void redraw() { qx_drawall(); }
};

TEST_F(CommandTest, MovesWithinOnePageNeverScroll) {
  files(30);  // the brief view holds 3 x 18
  draw_all();
  Panel& p = panel(1);
  panel_up(&p);
  EXPECT_EQ(panel_current(p), 0) << "Up on the first entry";
  panel_pgdn(&p);
  EXPECT_EQ(panel_current(p), 29);
  EXPECT_EQ(panel_first_shown(p), 0);
  EXPECT_FALSE(p.flags & PF_REDRAW);
  panel_down(&p);
  EXPECT_EQ(panel_current(p), 29) << "Down on the last entry";
  panel_home(&p);
  EXPECT_EQ(panel_current(p), 0);
  // Right goes a column on, Left comes back; past the end, the last entry.
  panel_right(&p);
  EXPECT_EQ(panel_current(p), 18);
  panel_right(&p);
  EXPECT_EQ(panel_current(p), 29);
  panel_left(&p);
  EXPECT_EQ(panel_current(p), 11);
  panel_left(&p);
  EXPECT_EQ(panel_current(p), 0);
  EXPECT_EQ(panel_first_shown(p), 0);
  // The bar is drawn on the new entry and gone from the old one.
  panel_down(&p);
  EXPECT_EQ(hl_attr(4, 2), (3 << 4) | 0);
  EXPECT_EQ(hl_attr(3, 2), (1 << 4) | 15);
}

TEST_F(CommandTest, DownPastThePageScrollsTheFullViewByOneLine) {
  files(25);
  draw_all();
  Panel& p = panel(1);
  panel_set_view_mode(p, VIEW_FULL);
  draw_all();
  for (int i = 0; i < 17; ++i) panel_down(&p);
  EXPECT_EQ(panel_current(p), 17);
  EXPECT_EQ(hl_text(20, 2, 3), "f17");
  panel_down(&p);
  EXPECT_EQ(panel_current(p), 18);
  EXPECT_EQ(panel_first_shown(p), 1);
  // The screen scrolled: the top line shows f01, the bottom one f18 under the bar.
  EXPECT_EQ(hl_text(3, 2, 3), "f01");
  EXPECT_EQ(hl_text(19, 2, 3), "f17");
  EXPECT_EQ(hl_attr(19, 2), (1 << 4) | 15);
  EXPECT_EQ(hl_text(20, 2, 3), "f18");
  EXPECT_EQ(hl_attr(20, 2), (3 << 4) | 0);
  // Ctrl-Up keeps the row: the view and the cursor go back by one.
  panel_ctrl_up(&p);
  EXPECT_EQ(panel_first_shown(p), 0);
  EXPECT_EQ(panel_current(p), 17);
  // End puts the last entry on the last row; PgUp from a view that starts in the first page
  // goes to the first entry.
  panel_end(&p);
  EXPECT_EQ(panel_current(p), 24);
  EXPECT_EQ(panel_first_shown(p), 7);
  panel_pgup(&p);
  EXPECT_EQ(panel_current(p), 0);
  EXPECT_EQ(panel_first_shown(p), 0);
  // Ctrl-Down never takes the cursor past the last entry.
  panel_end(&p);
  for (int i = 0; i < 30; ++i) panel_ctrl_down(&p);
  EXPECT_EQ(panel_current(p), 24);
  // Right in the full view is not the panel's (the key table gives it to the command line).
  EXPECT_FALSE(panel_right(&p));
  EXPECT_EQ(panel_current(p), 24);
}

TEST_F(CommandTest, PgDnOnTheLastRowStartsTheNextPage) {
  files(25);
  draw_all();
  Panel& p = panel(1);
  panel_set_view_mode(p, VIEW_FULL);
  draw_all();
  panel_pgdn(&p);
  EXPECT_EQ(panel_current(p), 18);
  EXPECT_EQ(panel_first_shown(p), 18);
  EXPECT_TRUE(p.flags & PF_REDRAW);
  redraw();
  EXPECT_EQ(hl_text(3, 2, 3), "f18");
  EXPECT_EQ(hl_attr(3, 2), (3 << 4) | 0);
}

TEST_F(CommandTest, WithThePanelsOffTheCursorKeysAreNotThePanels) {
  files(3);
  draw_all();
  settings.options &= ~OPT_PANELS_ON;
  EXPECT_FALSE(panel_up());
  EXPECT_FALSE(panel_down());
  EXPECT_FALSE(panel_right());
  EXPECT_FALSE(panel_left());
  EXPECT_EQ(panel_current(panel(1)), 0);
  settings.options |= OPT_PANELS_ON;
  EXPECT_TRUE(panel_down());
  EXPECT_EQ(panel_current(panel(1)), 1);
}

TEST_F(CommandTest, EnterAndParentLandOnTheDirectoryLeft) {
  dir("AAA");
  dir("SUB");
  file("SUB/inner.txt");
  file("zz.txt");
  draw_all();
  Panel& p = panel(1);
  panel_enter_named(&p, "SUB");
  EXPECT_STREQ(p.path, "C:\\SUB");
  redraw();
  ASSERT_EQ(current_name(p), "..") << "no entry named SUB inside: the first";
  // Ins on ".." does nothing, not even the move down.
  panel_toggle_mark(&p);
  EXPECT_EQ(marked(p), 0);
  EXPECT_EQ(panel_current(p), 0);
  panel_ctrl_pgdn(&p);
  EXPECT_STREQ(p.path, "C:\\");
  redraw();
  EXPECT_EQ(current_name(p), "SUB");
  // Ctrl-PgUp lands on the directory left as well; at the root it only re-reads.
  panel_enter_directory(p, find(p, "SUB"));
  redraw();
  panel_parent_dir();
  redraw();
  EXPECT_STREQ(p.path, "C:\\");
  EXPECT_EQ(current_name(p), "SUB");
  panel_parent_dir();
  redraw();
  EXPECT_STREQ(p.path, "C:\\");
  // Ctrl-\ keeps the name of the current entry to land on.
  panel_enter_directory(p, find(p, "SUB"));
  redraw();
  panel_set_current(p, find(p, "inner.txt"));
  panel_root_dir();
  redraw();
  EXPECT_STREQ(p.path, "C:\\");
  EXPECT_EQ(panel_current(p), 0) << "no inner.txt at the root: the first entry";
}

TEST_F(CommandTest, InsMarksAndMovesDownCtrlF9InvertsFilesOnly) {
  dir("SUB");
  files(3);
  draw_all();
  Panel& p = panel(1);
  settings.options |= OPT_INS_MOVES_DOWN;
  panel_toggle_mark(&p);  // SUB
  panel_toggle_mark(&p);  // f00
  EXPECT_TRUE(is_marked(p, 0));
  EXPECT_TRUE(is_marked(p, 1));
  EXPECT_EQ(panel_current(p), 2);
  settings.options &= ~OPT_INS_MOVES_DOWN;
  panel_toggle_mark(&p);
  EXPECT_EQ(panel_current(p), 2);
  panel_toggle_mark(&p);
  EXPECT_FALSE(is_marked(p, 2));
  panel_invert_marks(&p);
  EXPECT_TRUE(is_marked(p, 0)) << "directories keep their marks";
  EXPECT_FALSE(is_marked(p, 1));
  EXPECT_TRUE(is_marked(p, 2));
  EXPECT_TRUE(is_marked(p, 3));
}

TEST_F(CommandTest, GreyPlusWithStarDotStarMarksFilesShiftMarksDirectories) {
  dir("SUB");
  dir("SUB/DEEP");
  file("SUB/a.txt");
  file("SUB/b.doc");
  draw_all();
  Panel& p = panel(1);
  panel_enter_named(&p, "SUB");
  redraw();
  ASSERT_EQ(names(p), ".. DEEP a.txt b.doc");
  then_key(K_ENTER);
  group_select_plus();
  EXPECT_EQ(marked(p), 2);
  EXPECT_FALSE(is_marked(p, 1));
  then([] { EXPECT_EQ(hl_text(6, 8, 8), " Select "); });
  then_key(K_ENTER);
  group_select_plus_dirs();
  EXPECT_TRUE(is_marked(p, 1));
  EXPECT_FALSE(is_marked(p, 0)) << "\"..\" is never marked";
  // Unselect "*.txt" with a typed mask; the screen comes back.
  then([] {
    for (char c : std::string("*.txt")) hl_key(static_cast<uint16_t>(c), 0);
    hl_key(K_ENTER, 0);
  });
  group_select_minus();
  EXPECT_FALSE(is_marked(p, find(p, "a.txt")));
  EXPECT_TRUE(is_marked(p, find(p, "b.doc")));
  EXPECT_STREQ(p.group_mask, "*.txt");
  EXPECT_STREQ(p.mask_history[0], "*.*");
  EXPECT_STREQ(p.mask_history[1], "*.txt");
  // Esc changes nothing.
  then_key(K_ESC);
  group_select_minus_dirs();
  EXPECT_TRUE(is_marked(p, 1));
}

TEST_F(CommandTest, GreyPlusInTheFieldStepsBackThroughTheHistory) {
  files(2);
  file("x.a");
  file("x.b");
  draw_all();
  Panel& p = panel(1);
  mask_history_add(p, "*.a");
  mask_history_add(p, "*.b");
  // newest, older, then "*.*", then the newest again
  struct Case {
    int presses;
    const char* mask;
  } cases[] = {{1, "*.b"}, {2, "*.a"}, {3, "*.*"}, {4, "*.b"}};
  for (const Case& c : cases) {
    std::memset(p.mask_history, 0, sizeof p.mask_history);
    mask_history_add(p, "*.a");
    mask_history_add(p, "*.b");
    then([n = c.presses] {
      for (int i = 0; i < n; ++i) hl_key(K_GREY_PLUS, 0);
      hl_key(K_ENTER, 0);
    });
    group_select_plus();
    EXPECT_STREQ(p.group_mask, c.mask) << c.presses;
  }
}

TEST_F(CommandTest, MaskHistoryKeepsEightMasksOldestFirst) {
  Panel& p = panel(1);
  std::memset(p.mask_history, 0, sizeof p.mask_history);
  for (int i = 1; i <= 9; ++i) {
    char mask[8];
    std::snprintf(mask, sizeof mask, "*.%d", i);
    mask_history_add(p, mask);
  }
  EXPECT_STREQ(p.mask_history[0], "*.2") << "the first mask fell out";
  EXPECT_STREQ(p.mask_history[7], "*.9");
  // Used again, a mask moves to the newest place.
  mask_history_add(p, "*.4");
  EXPECT_STREQ(p.mask_history[2], "*.5");
  EXPECT_STREQ(p.mask_history[7], "*.4");
}

TEST_F(CommandTest, DriveTableAndButtons) {
  const std::string a = root + "/SUB";
  dir("SUB");
  start(25, "A=" + a);
  probe_drives();
  EXPECT_EQ(settings.drive_table[0], 1);
  EXPECT_EQ(settings.drive_table[1], 0) << "one diskette drive: no B";
  EXPECT_EQ(settings.drive_table[2], 1);
  char text[160];
  int own = -1;
  Panel& p = panel(1);
  p.drive = 3;
  EXPECT_EQ(drive_buttons(p, text, sizeof text, &own), 2);
  EXPECT_STREQ(text, " A @ C ");
  EXPECT_EQ(own, 1);
  // Seven drives: three-column buttons.
  start(25, "D=" + a + ";E=" + a + ";F=" + a + ";G=" + a + ";H=" + a + ";I=" + a);
  probe_drives();
  EXPECT_EQ(drive_buttons(p, text, sizeof text, &own), 7);
  EXPECT_STREQ(text, "C@D@E@F@G@H@I");
}

TEST_F(CommandTest, ChoosingADriveGoesToItsDirectoryAndBackToTheFileView) {
  const std::string d = root + "/DDD";
  dir("DDD");
  file("DDD/on_d.txt");
  start(25, "D=" + d);
  draw_all();
  probe_drives();
  Panel& p = panel(1);
  panel_set_view_mode(p, VIEW_INFO);
  draw_all();
  // Right to D, Enter.
  then([] {
    hl_key(0x4DE0, 0);
    hl_key(K_ENTER, 0);
  });
  choose_drive(&p);
  EXPECT_EQ(p.drive, 4);
  EXPECT_STREQ(p.path, "D:\\");
  EXPECT_TRUE(p.flags & PF_FILE_LIST);
  redraw();
  EXPECT_EQ(names(p), "on_d.txt");
  // Esc changes nothing.
  then_key(K_ESC);
  choose_drive(&p);
  EXPECT_EQ(p.drive, 4);
}
