// Managing the ring: view modes, on and off, activation, layout options, swapping, the
// current directory, drawing order and tracing.
#include <cstring>
#include <fstream>
#include <sstream>

#include "panel_fixture.h"
#include "trace.h"

// Panel management is driven through the public calls, and the result is read in two places: the
// panel records with the shared settings, and the screen. Calls such as panel_other_view and
// panel_switch change modes and flags at once, while many contents, positions and colours are
// settled only by draw_all or qx_drawall. That is why a draw often stands between a change and its
// check, and why moving one can alter what a test proves. Screen rows and columns count from 1.
TEST_F(PanelTest, OtherViewTogglesBackToTheFormerFileView) {
  draw_all();
  panel_set_view_mode(panel(2), VIEW_FULL);
  qx_drawall();
  panel_other_view(VIEW_INFO);
  EXPECT_EQ(panel(2).view_mode, VIEW_INFO);
  EXPECT_FALSE(panel(2).flags & PF_FILE_LIST);
  EXPECT_TRUE(panel(2).flags & PF_REREAD);
  qx_drawall();
  EXPECT_EQ(panel_files(panel(2)), nullptr) << "the info view keeps no table";
  // Repeating the view already shown acts as a way back, here to VIEW_FULL, which was set before
  // the info view.
  panel_other_view(VIEW_INFO);
  EXPECT_EQ(panel(2).view_mode, VIEW_FULL);
  EXPECT_TRUE(panel(2).flags & PF_FILE_LIST);
  // From info straight to another view, and the same key back to the file list.
  panel_other_view(VIEW_INFO);
  panel_other_view(VIEW_TREE);
  EXPECT_EQ(panel(2).view_mode, VIEW_TREE);
  // The way back must lead to VIEW_FULL, not VIEW_INFO: going from one view without a file list to
  // another must not overwrite the remembered file view.
  panel_other_view(VIEW_TREE);
  EXPECT_EQ(panel(2).view_mode, VIEW_FULL);
}

TEST_F(PanelTest, OtherViewWithOnePanelOnSwitchesTheSuccessorOn) {
  panel_switch(panel(2));
  draw_all();
  ASSERT_FALSE(panel(2).flags & PF_ON);
  panel_other_view(VIEW_QUICK);
  EXPECT_TRUE(panel(2).flags & PF_ON);
  EXPECT_EQ(panel(2).view_mode, VIEW_QUICK);
  // Unlike panel_switch, which hands the cursor to a panel it switches on, panel_other_view leaves
  // it in panel 1.
  EXPECT_EQ(active_panel(), &panel(1));
  draw_all();
  EXPECT_EQ(hl_text(1, 58, 6), " View ");
}

TEST_F(PanelTest, SwitchingPanelsOffAndOn) {
  draw_all();
  panel_make_active(panel(2));
  panel_switch(panel(2));
  EXPECT_EQ(active_panel(), &panel(1)) << "the cursor goes to the next panel that is on";
  EXPECT_EQ(panel_files(panel(2)), nullptr);
  EXPECT_TRUE(settings.state & ST_REDRAW_ALL);
  panel_switch(panel(1));
  // active_panel() still names a panel when all are off, so being active does not imply PF_ON.
  EXPECT_EQ(active_panel(), &panel(1)) << "the last one off keeps the reference";
  EXPECT_FALSE(panel(1).flags & PF_ON);
  panel_switch(panel(3));
  EXPECT_EQ(active_panel(), &panel(3)) << "a panel switched on takes the cursor";
  EXPECT_TRUE(panel(3).flags & PF_REREAD);
  draw_all();
  EXPECT_EQ(hl_char(12, 1), 0xC9) << "panel 3 shows in the lower half";
}

TEST_F(PanelTest, MakeActiveMovesTheBarAndTheTitleColours) {
  file("x");
  draw_all();
  panel_next_active();
  EXPECT_EQ(active_panel(), &panel(2));
  // Entries start on row 3, below the frame and the header row. This is checked before any redraw,
  // so panel_next_active itself must repaint the panel that loses the cursor.
  EXPECT_EQ(hl_attr(2 + 1, 2), 0x1F) << "the old cursor bar is gone";
  EXPECT_EQ(hl_attr(1, 18), 0x1F) << "the old title is plain";
  qx_drawall();
  // Panel 2 begins at column 41, so its first entry is at column 42. 0x30 is foreground 0 on
  // background 3, the bar colours.
  EXPECT_EQ(hl_attr(3, 42), 0x30);
  EXPECT_EQ(hl_attr(1, 58), 0x30);
  panel_prev_active();
  EXPECT_EQ(active_panel(), &panel(1));
  // With the panels off, Tab does nothing.
  panels_on_off();
  panel_next_active();
  EXPECT_EQ(active_panel(), &panel(1));
}

TEST_F(PanelTest, PanelsOffShowTheUserScreenWithTheBars) {
  uint8_t* user = nullptr;
  for (int r = 1; r <= 25; ++r) scr_text(r, 1, "user screen", 0, 7, 0);
  // With nullptr, scr_save hands back a new buffer, which the test releases with scr_free at the
  // end. Given a buffer, as further down, it saves into that one.
  user = scr_save(nullptr);
  panels_set_user_screen(user);
  draw_all();
  EXPECT_EQ(hl_char(1, 1), 0xC9);
  panels_on_off();
  qx_drawall();
  EXPECT_EQ(hl_text(1, 1, 11), "user screen");
  EXPECT_EQ(hl_text(10, 1, 11), "user screen");
  EXPECT_EQ(hl_text(25, 1, 9), " 1Help   ");
  EXPECT_EQ(hl_text(24, 1, 4), "C:\\>");
  // A colour reset of the user's screen is kept in the saved copy.
  settings.state |= ST_RESET_USER_COLOURS;
  scr_attr(5, 1, 4, 14, 11, 0);
  // The recoloured row goes into the same buffer, so the 0x07 expected below can only come from
  // the reset.
  scr_save(user);
  settings.state |= ST_REDRAW_ALL;
  qx_drawall();
  EXPECT_EQ(hl_attr(5, 1), 0x07);
  // A cell is two bytes, character then attribute: row 5, column 1 has its attribute at 4 * 80 * 2
  // + 1 = 641.
  EXPECT_EQ(user[(4 * 80) * 2 + 1], 0x07);
  EXPECT_FALSE(settings.state & ST_RESET_USER_COLOURS);
  // The panels write to this buffer directly, so they must let go of it before it is freed.
  panels_set_user_screen(nullptr);
  scr_free(user);
}

TEST_F(PanelTest, MenuBarMovesThePanelsUnlessTheFirstWasMoved) {
  draw_all();
  settings.options |= OPT_MENU_BAR;
  draw_all();
  EXPECT_EQ(panel(1).window.top, 2);
  EXPECT_EQ(panel(2).window.top, 2);
  // Only the upper panels move down; panel 3 starts at row 12 with or without the bar.
  EXPECT_EQ(panel(3).window.top, 12);
  EXPECT_NE(hl_row(1).find("Left"), std::string::npos) << "the menu bar is on the first row";
  settings.options &= ~OPT_MENU_BAR;
  draw_all();
  EXPECT_EQ(panel(1).window.top, 1);
  // A first panel placed elsewhere by hand keeps everything where it is.
  panel(1).flags |= PF_USER_POSITIONED;
  panel(1).window.top = 5;
  panel(1).window.bottom = 20;
  settings.options |= OPT_MENU_BAR;
  draw_all();
  EXPECT_EQ(panel(1).window.top, 5);
  // Panel 2 does not carry the flag itself; the flag on panel 1 decides for it too.
  EXPECT_EQ(panel(2).window.top, 1);
}

TEST_F(PanelTest, HandPlacedWindowsKeepTheirPlaceUntilFullScreen) {
  draw_all();
  Panel& p = panel(1);
  p.flags |= PF_USER_POSITIONED;
  p.window.top = 3;
  p.window.left = 5;
  p.window.bottom = 18;
  p.window.right = 50;
  panels_on_off();
  panels_on_off();
  draw_all();
  EXPECT_EQ(p.window.left, 5);
  EXPECT_EQ(p.window.right, 50);
  start(50);  // another screen size
  panel(1).flags |= PF_USER_POSITIONED;
  panel(1).window.left = 5;
  panel(1).window.right = 50;
  draw_all();
  EXPECT_EQ(panel(1).window.right, 50);
  panels_full_screen();
  draw_all();
  EXPECT_FALSE(panel(1).flags & PF_USER_POSITIONED);
  EXPECT_EQ(panel(1).window.left, 5);
  // Only the width returns to the standard 40 columns; the left edge stays, giving 5 + 40 - 1 =
  // 44.
  EXPECT_EQ(panel(1).window.right, 5 + 40 - 1);
}

TEST_F(PanelTest, ViewModesSetTheVisibleCount) {
  for (int i = 0; i < 60; ++i) file("f" + std::to_string(100 + i));
  draw_all();
  Panel& p = panel(1);
  // Of the 23 window rows, two are frame, one is the header and two are the separator and status
  // line, leaving 18 in each of three columns.
  EXPECT_EQ(int{p.visible_count}, 18 * 3);
  // Entry 40 fits the brief page of 54 but not the full page of 18.
  panel_set_current(p, 40);
  panel_set_view_mode(p, VIEW_FULL);
  EXPECT_EQ(int{p.visible_count}, 18);
  EXPECT_EQ(p.prev_view_mode, VIEW_BRIEF);
  EXPECT_EQ(panel_current(p), 0) << "a cursor beyond the page goes to the first shown entry";
  panels_mini_status();
  // Without the status line and its separator two more rows hold entries.
  EXPECT_EQ(int{p.visible_count}, 20);
  EXPECT_EQ(int{panel(2).visible_count}, 20 * 3);
  // A hand-placed brief window gets its columns counted too.
  p.flags |= PF_USER_POSITIONED;
  p.window.right = 66;
  panel_set_view_mode(p, VIEW_BRIEF);
  // A brief column takes 13 cells, so (66 - 1) / 13 gives 5 columns and 100 entries.
  EXPECT_EQ(int{p.visible_count}, 20 * ((66 - 1) / 13));
}

TEST_F(PanelTest, SwapExchangesContentsNotWindows) {
  dir("LEFT");
  file("LEFT/l1");
  ASSERT_EQ(dos_chdir("C:\\LEFT"), 0);
  panel_take_current_dir(panel(1));
  panel_set_view_mode(panel(2), VIEW_FULL);
  draw_all();
  std::strcpy(panel(1).land_on, "l1");
  // These are copies, because the swap works on the panel records in place.
  const WindowSpec w1 = panel(1).window, w2 = panel(2).window;
  qx_swap_window();
  EXPECT_STREQ(panel(1).path, "C:\\");
  EXPECT_STREQ(panel(2).path, "C:\\LEFT");
  EXPECT_EQ(panel(1).view_mode, VIEW_FULL);
  EXPECT_EQ(panel(2).view_mode, VIEW_BRIEF);
  EXPECT_EQ(active_panel(), &panel(2)) << "the cursor stays with its directory";
  EXPECT_EQ(names(panel(2)), ".. l1");
  EXPECT_EQ(panel(1).window.left, w1.left);
  EXPECT_EQ(panel(2).window.left, w2.left);
  EXPECT_EQ(spec_title(panel(1).window), spec_title(w1));
  EXPECT_STREQ(panel(1).land_on, "l1") << "the land-on name stays with the window";
  qx_drawall();
  EXPECT_EQ(hl_text(1, 56, 9), " C:\\LEFT ");
  EXPECT_EQ(hl_text(2, 6, 4), "Name");
  EXPECT_EQ(hl_text(2, 18, 4), "Size");
  // Alone, nothing to swap with.
  panel_switch(panel(1));
  qx_swap_window();
  EXPECT_STREQ(panel(2).path, "C:\\LEFT");
}

TEST_F(PanelTest, AnOverlappingActivePanelIsDrawnLast) {
  settings.options |= OPT_MENU_BAR;
  draw_all();
  // Panel 2 placed by hand over panel 1; panel 1 is active and must stay on top.
  panel(2).flags |= PF_USER_POSITIONED;
  panel(2).window.left = 20;
  panel(2).window.right = 60;
  draw_all();
  EXPECT_TRUE(panel_overlaps(panel(1)));
  // Column 40 is panel 1's right edge and lies inside panel 2's 20 to 60, so the corner survives
  // only if panel 1 is drawn later.
  EXPECT_EQ(hl_char(panel(1).window.top, 40), 0xBB) << "panel 1's corner lies over panel 2";
  panel_make_active(panel(2));
  draw_all();
  EXPECT_EQ(hl_char(panel(2).window.top, 20), 0xC9);
}

TEST_F(PanelTest, AnUnmappedDriveGivesAQuestionMarkPath) {
  Panel& p = panel(2);
  p.drive = 5;  // E: is not mapped
  panel_take_current_dir(p);
  EXPECT_STREQ(p.path, "E:\\?");
  EXPECT_TRUE(settings.options & OPT_ERROR_BOX);
  draw_all();  // drawn with nothing but the way up, no crash
  EXPECT_EQ(names(p), "..");
  EXPECT_EQ(hl_text(1, 58, 6), " E:\\? ");
}

TEST_F(PanelTest, SetDriveTakesThatDrivesDirectory) {
  std::string other = host("other");
  dir("other");
  dir("other/DEEP");
  start(25, "D=" + other);
  ASSERT_EQ(dos_chdir("D:\\DEEP"), 0);
  panel_set_drive(panel(2), 3);
  // panel_set_drive counts drives from 0 (D is 3), while the panel's field counts from 1 (D is 4).
  EXPECT_EQ(int{panel(2).drive}, 4);
  EXPECT_STREQ(panel(2).path, "D:\\DEEP");
  EXPECT_TRUE(panel(2).flags & PF_REREAD);
}

TEST_F(PanelTest, TheDriveTableHoldsTheMappedDrives) {
  dir("a");
  dir("d");
  start(25, "A=" + host("a") + ";D=" + host("d"));
  // The filler 7 makes an entry that probe_drives leaves unwritten show up as a digit other than 0
  // or 1.
  std::memset(settings.drive_table, 7, sizeof settings.drive_table);
  probe_drives();
  std::string table;
  for (uint8_t b : settings.drive_table) table += static_cast<char>('0' + b);
  // The ones stand at positions 0, 2 and 3: A, C and D. C is mapped although the start string does
  // not name it.
  EXPECT_EQ(table, "101100000000000000000000000000000000");
  EXPECT_EQ(dos_get_drive(), 2) << "the current drive is selected again";
}

TEST_F(PanelTest, EveryDrawingRoutineIsTraced) {
  file("x");
  settings.state |= ST_TRACE;
  trace_set_path_source(panels_active_path);
  settings.options &= ~OPT_MINI_STATUS;
  // Panel 1 stays brief and panel 2 becomes full, so the drawing routines of both views run.
  panel_set_view_mode(panel(2), VIEW_FULL);
  settings.options |= OPT_MINI_STATUS;
  draw_all();
  panel_switch(panel(3));
  draw_all();
  qx_swap_window();
  qx_rereadwindow(panel(1));
  qx_freeallfiles(1);
  settings.state &= ~ST_TRACE;
  trace_set_path_source(nullptr);
  std::ifstream in(root + "/QX.TRC");
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  // rfind with position 0 can match only at the start, so this tests that the log begins with the
  // header.
  EXPECT_EQ(log.rfind("--- TRACE Started ---", 0), 0u);
  // Each name must follow a line break and be followed by two spaces and the path, so
  // qx_drawfull_file is not satisfied by a qx_drawfull_fileS line.
  for (const char* name :
       {"qx_drawall", "qx_drawwindow", "qx_drawcont", "qx_drawkeyb", "qx_swap_window",
        "qx_drawfull_fileS", "qx_drawfull_file", "qx_drawbrif_fileS", "qx_drawbrif_fileS _ EXIT",
        "qx_drawbrif_file", "qx_drawmini", "qx_readwindow", "qx_rereadwindow", "qx_freefiles",
        "qx_getselfiles", "qx_allocfiles", "qx_freeallfiles", "qx_freeselfiles"})
    EXPECT_NE(log.find("\n" + std::string(name) + "  (path=C:\\"), std::string::npos) << name;
}
