// The pull-down menu bar on the top line: seven titles, their pull-downs and sub-menus. A
// choice becomes a menu command code (menu_commands.h), kept for Shift-F10.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum { MENU_FROM_KEYS = 0, MENU_FROM_CLICK = 1, MENU_REOPEN = 2 };
// F9 and Ctrl-N (MENU_FROM_KEYS), a click on the top line, Shift-F10: runs the menus, stores
// the code in the settings and dispatches it.
void open_menu_bar(int mode);
// The bar line (always drawn while OPT_MENU_BAR is set).
void draw_menu_bar();

// One item of a menu as the menus show it now (check marks and texts of the moment).
struct MenuItemView {
  int message;  // 0 for a separator
  std::string text;
  int sub;      // the menu it opens, or -1
};
// The items of pull-down `title` (1-7; panel menus of panel n through menu_of_panel), fresh
// from the catalogue with their check marks.
std::vector<MenuItemView> menu_items(int title);
// Every code the menus can give, with the message of its item (the tests' table).
std::vector<std::pair<uint16_t, int>> all_menu_codes();
