// Keys and clicks through the whole dispatch, checked on the Panel records and the screen.
#include <cstring>

#include "panel_fixture.h"
#include "shell_events.h"
#include "commands.h"
#include "event_wait.h"
#include "input.h"
#include "panel_clicks.h"
#include "hooks.h"
#include "panel_wiring.h"
#include "shell_loop.h"
#include "term_input.h"

TEST_F(PanelTest, EscOnAnEmptyCommandLineTogglesThePanels) {
  install_panel_wiring();
  draw_all();
  ASSERT_TRUE(settings.options & OPT_PANELS_ON);
  act_key(EV_ESC);
  EXPECT_FALSE(settings.options & OPT_PANELS_ON);
  act_key(EV_ESC);
  EXPECT_TRUE(settings.options & OPT_PANELS_ON);
  act_key('d', KIND_CHAR);
  act_key(EV_ESC);  // a line with text is only cleared
  EXPECT_TRUE(settings.options & OPT_PANELS_ON);
  EXPECT_EQ(settings.command_line[0], 0);
}

TEST_F(PanelTest, WithThePanelsOffUpAndDownWalkTheHistory) {
  for (const char* name : {"f00", "f01", "f02"}) file(name);
  draw_all();
  std::strcpy(settings.history[0], "first");
  std::strcpy(settings.history[1], "second");
  settings.history_index = 1;
  settings.options &= ~OPT_PANELS_ON;
  act_key(EV_UP);
  EXPECT_STREQ(settings.command_line, "second");
  act_key(EV_UP);
  EXPECT_STREQ(settings.command_line, "first");
  act_key(EV_DOWN);
  EXPECT_STREQ(settings.command_line, "second");
  EXPECT_EQ(panel_current(panel(1)), 0);
  // Left and Right move the command line's cursor instead.
  settings.cmd_cursor = 3;
  act_key(EV_LEFT);
  EXPECT_EQ(settings.cmd_cursor, 2);
  act_key(EV_RIGHT);
  EXPECT_EQ(settings.cmd_cursor, 3);
  // With the panels on, Right and Left of the full view go to the command line too.
  settings.options |= OPT_PANELS_ON;
  panel_set_view_mode(panel(1), VIEW_FULL);
  draw_all();
  act_key(EV_RIGHT);
  EXPECT_EQ(settings.cmd_cursor, 4);
  act_key(EV_DOWN);
  EXPECT_EQ(panel_current(panel(1)), 1);
}

TEST_F(PanelTest, KeypadStarAndSlashGoToTheCommandLine) {
  draw_all();
  act_key(EV_STAR, KIND_SPECIAL_CHAR);
  act_key(EV_SLASH, KIND_SPECIAL_CHAR);
  EXPECT_STREQ(reinterpret_cast<const char*>(settings.command_line), "*/");
}

TEST_F(PanelTest, CtrlClickOnTheKeyBarSendsCtrlF1) {
  draw_all();
  Panel& left = panel(1);
  ASSERT_TRUE(left.flags & PF_ON);
  keybar_set = KEYS_CTRL;
  act_click(25, 2);  // the key's number: nothing
  EXPECT_TRUE(left.flags & PF_ON);
  act_click(25, 3);  // its label: Ctrl-F1 switches panel 1 off
  EXPECT_FALSE(left.flags & PF_ON);
}

TEST_F(PanelTest, ADoubleClickOpensTheCurrentEntryOnlyWhenQuick) {
  dir("inner");
  install_panel_wiring();
  draw_all();
  Panel& left = panel(1);
  ASSERT_EQ(panel_files(left)[0].name, std::string("INNER"));
  act_click(3, 5);  // the cursor is there already: the first click of a pair
  hl_advance_ms(500);
  act_click(3, 5);  // too late: a new first click
  EXPECT_EQ(std::string(left.path), "C:\\");
  hl_advance_ms(200);
  act_click(3, 5);
  EXPECT_EQ(std::string(left.path), "C:\\INNER");
}

TEST(KeyBarSet, KittyBareModifiersSwitchTheLabels) {
  TermDecoder d;
  std::vector<TermEvent> ev;
  d.feed("\x1b[?31u", ev);  // the terminal answers the flags query: modifiers are reported
  struct Step {
    const char* bytes;
    int set;
  } steps[] = {
      {"\x1b[57443u", KEYS_ALT},       // Alt down
      {"\x1b[57442;3u", KEYS_CTRL},    // Ctrl down with Alt held
      {"\x1b[57441;7u", KEYS_SHIFT},   // left Shift as well
      {"\x1b[57441;8:3u", KEYS_CTRL},  // left Shift up
      {"\x1b[57442;7:3u", KEYS_ALT},   // Ctrl up
      {"\x1b[57443;3:3u", KEYS_PLAIN}, // Alt up
      {"\x1b[57447u", KEYS_PLAIN},     // the right Shift does not switch
  };
  for (const Step& s : steps) {
    d.feed(s.bytes, ev);
    EXPECT_EQ(keybar_set_for(d.shift()), s.set) << s.bytes;
  }
}

TEST_F(PanelTest, TheWindowItemSwitchesAPanelOff) {
  draw_all();
  Panel& right = panel(2);
  int left_edge = right.window.left;
  act_click(1, left_edge + 2);  // without window items: nothing
  EXPECT_TRUE(right.flags & PF_ON);
  settings.options |= OPT_WINDOW_ITEMS;
  act_click(1, left_edge + 3);
  EXPECT_TRUE(right.flags & PF_ON);
  act_click(1, left_edge + 2);
  EXPECT_FALSE(right.flags & PF_ON);
}

TEST_F(PanelTest, HoldingTheButtonOnAScrollEdgeScrolls) {
  for (int i = 0; i < 40; ++i) file("f" + std::to_string(100 + i));
  settings.options |= OPT_MINI_STATUS;
  draw_all();
  Panel& left = panel(1);
  int edge_row = left.window.bottom - 1;
  hl_mouse_move(edge_row, 5);
  hl_mouse_button(0, true);
  hl_on_idle(nullptr);
  EventRecord press{};
  ASSERT_EQ(get_event(&press, EM_POLL), EV_PRESS);
  int steps = 0;
  hl_on_idle([&] {
    if (++steps == 6) hl_mouse_button(0, false);
  });
  settings.event.type = EVENT_MOUSE;
  settings.event.code = 0;
  settings.event.mouse_row = static_cast<uint16_t>(edge_row);
  settings.event.mouse_col = 5;
  int before = entry_at(left, edge_row, 5);
  qx_action();
  EXPECT_GT(panel_current(left), before + 2);
}

// Directory sizes, by Ctrl-F8 or on every read with the option: "..", the mini status line of
// marked directories and the size order.
TEST_F(PanelTest, DirectorySizesByCtrlF8AndOnRead) {
  dir("W");
  dir("W/BIG");
  dir("W/BIG/DEEP");
  file("W/BIG/DEEP/a", 3000);
  file("W/BIG/b", 2000);
  dir("W/SMALL");
  file("W/SMALL/c", 100);
  dir("W/EMPTY");
  file("W/f", 10);
  install_panel_wiring();
  for (bool option : {false, true}) {
    settings.options &= ~OPT_SUBDIR_SIZES;
    draw_all();
    Panel& p = panel(1);
    ASSERT_EQ(panel_files(p)[panel_current(p)].name, std::string("W"));
    act_key(EV_ENTER);
    draw_all();
    ASSERT_EQ(std::string(p.path), "C:\\W");
    p.sort_mode = SORT_SIZE;
    panel_set_view_mode(p, VIEW_FULL);
    if (option) {
      settings.options |= OPT_SUBDIR_SIZES;
      qx_rereadwindow(p);
      qx_drawall();
    } else {
      act_key(EV_CTRL + EV_F8);
      qx_drawall();
    }
    // Ctrl-F8 keeps the order of the read; the option sorts by the sizes it computed.
    EXPECT_EQ(names(p), option ? ".. BIG SMALL EMPTY f" : ".. BIG EMPTY SMALL f") << option;
    EXPECT_EQ(hl_text(3, 2, 23), "..          \xB3        0\xB3") << option;
    EXPECT_EQ(hl_text(4, 2, 23), "BIG         \xB3     5000\xB3") << option;
    EXPECT_EQ(hl_text(option ? 6 : 5, 2, 23), "EMPTY       \xB3        0\xB3") << option;
    if (option) {
      for (const char* n : {"BIG", "SMALL"}) panel_files(p)[find(p, n)].flags |= FE_MARKED;
      qx_drawmini(p);
      EXPECT_NE(hl_row(22).find("5,100 bytes in 2 Dirs"), std::string::npos) << hl_row(22);
    }
    panel_set_view_mode(p, VIEW_BRIEF);
    p.sort_mode = SORT_NAME;
    act_key(EV_CTRL + EV_PGUP);  // back to the root for the next round
    draw_all();
  }
}
