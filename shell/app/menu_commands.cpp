#include "menu_commands.h"

#include "colour_dialogs.h"
#include "help_setup.h"
#include "input.h"
#include "key_table.h"
#include "move_panel.h"
#include "panel_lists.h"
#include "panels.h"
#include "settings.h"

namespace {

enum { TITLE_LEFT = 1, TITLE_FILES = 2, TITLE_COMMANDS = 3, TITLE_OPTIONS = 4, TITLE_RIGHT = 5, TITLE_PANELS = 6,
       TITLE_HELP = 7 };
enum { OPTIONS_CONFIGURATION = 1, OPTIONS_GLOBAL_COLOURS = 14 };
enum { FILES_ATTRIBUTES = 10 };
enum { COMMANDS_FIND = 2, COMMANDS_COMPARE = 8 };
enum { PANEL_TYPE = 1, PANEL_FILTER = 11, PANEL_COLOURS = 14, PANEL_MOVE = 15 };

// An item of the menu of panel n (1-4 in ring order), with its sub-item.
bool panel_item(int n, int item, int sub) {
  Panel* p = panel_n(n);
  if (!p) return false;
  if (item == PANEL_TYPE && sub == VIEW_QUICK + 1) {
    panel_set_view_mode(*p, VIEW_QUICK);
    return true;
  }
  if (item == PANEL_FILTER && sub == 0) {
    filter_dialog(*p);
    return true;
  }
  if (item == PANEL_COLOURS && sub == 0) {
    panel_colours(*p);
    return true;
  }
  if (item == PANEL_MOVE && sub == 0) {
    move_panel(*p);
    return true;
  }
  return false;
}

// The command of a key, as the key table runs it.
bool as_key(uint16_t code) {
  settings.event.code = code;
  settings.event.kind = KIND_SPECIAL;
  return key_dispatch();
}

}  // namespace

bool menu_command(uint16_t code) {
  const int title = code & 0xF, item = code >> 4 & 0xF, sub = code >> 8 & 0xF, subsub = code >> 12;
  switch (title) {
    case TITLE_LEFT: return panel_item(1, item, sub);
    case TITLE_RIGHT: return panel_item(2, item, sub);
    case TITLE_PANELS: return item >= 1 && item <= 4 && panel_item(item, sub, subsub);
    case TITLE_FILES:
      return item == FILES_ATTRIBUTES && !sub && as_key(EV_CTRL + 'A');
    case TITLE_COMMANDS:
      if (item == COMMANDS_FIND && !sub) return as_key(EV_ALT + EV_F7);
      if (item != COMMANDS_COMPARE || sub < COMPARE_NOT_EQUAL || sub > COMPARE_EQUAL || subsub)
        return false;
      compare_directories(sub);
      return true;
    case TITLE_OPTIONS:
      if (sub) return false;
      if (item == OPTIONS_CONFIGURATION) configure();
      else if (item == OPTIONS_GLOBAL_COLOURS) global_colours();
      else return false;
      return true;
    case TITLE_HELP:
      help_command();
      return true;
    default: return false;
  }
}
