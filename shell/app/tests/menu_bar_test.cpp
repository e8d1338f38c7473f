// The pull-down menu bar on the headless screen: where F9 opens it, the keys and the mouse in
// it, Shift-F10 coming back to the last choice, the check marks of the Options menu, and every
// item of every menu reaching a command.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "input.h"
#include "menu_bar.h"
#include "menu_commands.h"
#include "messages.h"
#include "panel_fixture.h"
#include "panel_wiring.h"

namespace {

enum : uint16_t { K_K = 0x256B };

class MenuBar : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    install_panel_wiring();
    file("a.txt");
    draw_all();
  }
  // The text of a pull-down's first item at the column where it stands.
  static std::string at(int row, int col, int n) { return hl_text(row, col, n); }
};

TEST_F(MenuBar, F9OpensTheMenuOfTheActiveSide) {
  struct Case {
    int active;     // panel number
    int col;        // where the first item's text begins
    const char* first;
  } cases[] = {{1, 2, "  Panel  Type"}, {2, 40, "  Panel  Type"}, {3, 49, " 1-st   Panel"}};
  for (const Case& c : cases) {
    if (c.active == 3) panel_switch(panel(3));
    panel_next_active();
    while (active_panel() != &panel(c.active)) panel_next_active();
    std::string seen, bar;
    then([&] {
      seen = at(3, c.col, static_cast<int>(std::strlen(c.first)));
      bar = hl_row(1);
      hl_key(K_ESC);
    });
    open_menu_bar(MENU_FROM_KEYS);
    EXPECT_EQ(seen, c.first) << "panel " << c.active;
    EXPECT_NE(bar.find(" Left "), std::string::npos);
    EXPECT_NE(bar.find("  Help"), std::string::npos) << bar;
    EXPECT_TRUE(script.empty());
  }
  EXPECT_EQ(settings.menu_command, 0);  // Esc chose nothing
}

TEST_F(MenuBar, ArrowsWrapHotLettersChooseShiftF10ComesBack) {
  const uint32_t before = settings.options & OPT_KEY_BAR;
  bool on_files = false, on_help = false;
  then([&] { hl_key(K_LEFT); });  // Left wraps to Help, which has no pull-down
  then([&] {
    on_help = !on_screen("Panel  Type") && !on_screen("User menu");
    hl_key(K_RIGHT);
  });
  then([&] { hl_key(K_RIGHT); });
  then([&] {
    on_files = on_screen("User menu...");
    hl_key(K_RIGHT);
  });
  then([] { hl_key(K_RIGHT); });  // Commands, then Options
  then([] { hl_key(K_K); });      // Key bar
  open_menu_bar(MENU_FROM_KEYS);
  EXPECT_TRUE(on_help);
  EXPECT_TRUE(on_files);
  EXPECT_EQ(settings.menu_command, menu_code(4, 6));
  EXPECT_NE(settings.options & OPT_KEY_BAR, before);

  // Shift-F10: the Options menu again with Key bar under the bar; Enter toggles it back.
  std::string current;
  then([&] {
    const uint8_t sel = make_attr(settings.global_colours[GC_MENU_SELECTED_BG],
                                  settings.global_colours[GC_MENU_SELECTED_FG]);
    for (int r = 3; r < 16; ++r)
      if (hl_attr(r, 32) == sel) current = hl_text(r, 29, 12);
    hl_key(K_ENTER);
  });
  open_menu_bar(MENU_REOPEN);
  EXPECT_EQ(current, "  Key bar   ");
  EXPECT_EQ(settings.options & OPT_KEY_BAR, before);
}

TEST_F(MenuBar, TheMouseOpensATitleAndChoosesAnItem) {
  settings.event.mouse_col = 31;  // on " Options "
  const uint32_t before = settings.options & OPT_CLOCK;
  then([] { hl_click(11, 33); });  // the ninth slot: cLock
  open_menu_bar(MENU_FROM_CLICK);
  EXPECT_EQ(settings.menu_command, menu_code(4, 9));
  EXPECT_NE(settings.options & OPT_CLOCK, before);

  then([] { hl_click(20, 60); });  // outside every menu
  open_menu_bar(MENU_FROM_CLICK);
  EXPECT_EQ(settings.menu_command, menu_code(4, 9));
  EXPECT_EQ(settings.options & OPT_CLOCK, before ^ OPT_CLOCK);
}

TEST_F(MenuBar, OptionsItemsToggleTheirBitAndTheirCheckMark) {
  struct Case {
    int item;
    uint32_t bit;
  } cases[] = {{4, OPT_AUTO_MENUS}, {5, OPT_PATH_PROMPT}, {6, OPT_KEY_BAR}, {7, OPT_FULL_SCREEN},
               {8, OPT_MINI_STATUS}, {9, OPT_CLOCK},      {10, OPT_SILENCE},   {11, OPT_HOST_NAMES}};
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round) {
      const bool was = settings.options & c.bit;
      EXPECT_TRUE(menu_command(menu_code(4, c.item)));
      const bool now = settings.options & c.bit;
      EXPECT_NE(now, was) << "item " << c.item;
      const std::string text = menu_items(4)[static_cast<size_t>(c.item - 1)].text;
      EXPECT_EQ(text[1] == static_cast<char>(251), now) << text;
    }
  }
}

TEST_F(MenuBar, EveryItemRunsItsCommandOrSaysItIsNotIncluded) {
  const std::vector<std::pair<uint16_t, int>> codes = all_menu_codes();
  // Every slot of every menu but the separators, sub-menus counted by their items; the
  // Options menu has one more for the host names.
  EXPECT_EQ(codes.size(), 6u * (12 - 1 + 5) + 13 + (12 - 1 + 3) + 10 + 1 + 1);
  const uint16_t stubs[] = {menu_code(2, 11), menu_code(3, 10), menu_code(3, 11),
                            menu_code(3, 15)};
  for (const auto& [code, message] : codes) {
    bool told = false;
    then([&] {
      told = on_screen("Option not included");
      hl_key(K_ESC);
    });
    for (int i = 0; i < 3; ++i) then_key(K_ESC);
    EXPECT_TRUE(menu_command(code)) << std::hex << code << " " << message_text(message);
    const bool stub = std::find(std::begin(stubs), std::end(stubs), code) != std::end(stubs);
    EXPECT_EQ(told, stub) << std::hex << code;
    script.clear();
    while (pc_key_waiting()) pc_read_key();
    settings.state &= ~(ST_QUIT | ST_RUN_COMMAND | ST_RUN_QUEUE);
  }
}

}  // namespace

namespace {

TEST_F(MenuBar, TheBarStaysOnTheTopLineWithItsOption) {
  EXPECT_EQ(hl_row(1).find("Left"), std::string::npos);
  settings.options |= OPT_MENU_BAR;
  panel_geometry();
  draw_all();
  EXPECT_EQ(hl_row(1).substr(0, 20), "  Left    Files    C");
  EXPECT_EQ(panel(1).window.top, 2);
}

TEST_F(MenuBar, RussianItemsHaveNoHotLettersOnlyTheKeysChoose) {
  settings.options |= OPT_RUSSIAN;
  const uint32_t before = settings.options;
  then([] { hl_key(0x316E); });  // n, Name's letter in English: nothing
  then([] { hl_key(K_ESC); });
  open_menu_bar(MENU_FROM_KEYS);
  EXPECT_EQ(settings.options, before);
  EXPECT_EQ(settings.menu_command, 0);
  then([] { hl_key(K_DOWN); });  // On/Off
  then([] { hl_key(K_ENTER); });
  open_menu_bar(MENU_FROM_KEYS);
  EXPECT_EQ(settings.menu_command, menu_code(1, 2));
  EXPECT_FALSE(panel(1).flags & PF_ON);
}

}  // namespace

namespace {

TEST_F(MenuBar, OptionsChosenInTheMenuAreInQxIniAfterSaveSetup) {
  std::snprintf(settings.home_dir, sizeof settings.home_dir, "%s/", root.c_str());
  const uint32_t bits =
      OPT_AUTO_MENUS | OPT_PATH_PROMPT | OPT_KEY_BAR | OPT_CLOCK | OPT_SILENCE | OPT_HOST_NAMES;
  for (int item : {4, 5, 6, 9, 10, 11}) EXPECT_TRUE(menu_command(menu_code(4, item)));
  const uint32_t chosen = settings.options & bits;
  then_key(K_ENTER);  // Yes, save
  EXPECT_TRUE(menu_command(menu_code(4, 13)));
  EXPECT_EQ(access(host("QX.INI").c_str(), F_OK), 0) << settings.home_dir;
  settings.options ^= bits;
  settings.options &= ~OPT_LOADED;  // as at a new start
  setup_load();
  EXPECT_EQ(settings.options & bits, chosen);
}

}  // namespace
