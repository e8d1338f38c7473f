/*
 * Takes a menu code apart and runs the command behind it. menu_command splits the code into title
 * and positions and hands them to the function for that menu; false means that nothing answers the
 * code. Items that stand for a key go through as_key to the key table, so menu and key run the
 * same function, while others are called directly. The item numbers are positions in the lists of
 * menu_bar.cpp counted from 1, separators included, and must change with them.
 */
#include "menu_commands.h"

#include "colour_dialogs.h"
#include "commands.h"
#include "config_edit.h"
#include "file_table.h"
#include "help_setup.h"
#include "input.h"
#include "key_table.h"
#include "messages.h"
#include "move_panel.h"
#include "msg_box.h"
#include "panel_commands.h"
#include "panel_lists.h"
#include "panel_wiring.h"
#include "panels.h"
#include "settings.h"
#include "tree.h"

namespace {

enum { TITLE_LEFT = 1, TITLE_FILES = 2, TITLE_COMMANDS = 3, TITLE_OPTIONS = 4, TITLE_RIGHT = 5, TITLE_PANELS = 6,
       TITLE_HELP = 7 };
// Items 3, 9 and 13 are missing because separators stand there.
enum { PANEL_TYPE = 1, PANEL_ON_OFF = 2, PANEL_SORT_NAME = 4, PANEL_SORT_UNSORTED = 8,
       PANEL_REREAD = 10, PANEL_FILTER = 11, PANEL_DRIVE = 12, PANEL_COLOURS = 14, PANEL_MOVE = 15 };

// What a menu has for commands that are not part of this program.
void not_included() {
  msg_box(&alert_spec, message_text(MSG_OPTION_NOT_INCLUDED), message_text(MSG_OK_BUTTON), 0);
}

// An item of the menu of panel n (1-4 in ring order), with its sub-item.
bool panel_item(int n, int item, int sub) {
  Panel* p = panel_n(n);
  if (!p) return false;
  if (item == PANEL_TYPE) {
    // The sub-item is the view mode plus 1, so 3 sets mode 2, Info.
    if (sub < 1 || sub > VIEW_QUICK + 1) return false;
    panel_set_view_mode(*p, sub - 1);
    return true;
  }
  if (sub) return false;
  switch (item) {
    case PANEL_ON_OFF: panel_switch(*p); return true;
    case PANEL_REREAD: qx_rereadwindow(*p); return true;
    case PANEL_FILTER: filter_dialog(*p); return true;
    case PANEL_DRIVE: choose_drive(p); return true;
    case PANEL_COLOURS: panel_colours(*p); return true;
    case PANEL_MOVE: move_panel(*p); return true;
    default: break;
  }
  // The sort items follow each other in the order of the modes: item 5 sets mode 1. Separator
  // numbers end here as well and are refused.
  if (item < PANEL_SORT_NAME || item > PANEL_SORT_UNSORTED) return false;
  panel_set_sort_mode(*p, item - PANEL_SORT_NAME);
  return true;
}

// The command of a key, as the key table runs it.
bool as_key(uint16_t code) {
  // The current event is overwritten, since key_dispatch and some of its commands read it from the
  // settings. KIND_SPECIAL keeps a code without a command from being typed as text.
  settings.event.code = code;
  settings.event.kind = KIND_SPECIAL;
  settings.event.type = EVENT_KEY;
  return key_dispatch();
}

bool files_item(int item) {
  // The first eight items follow F1 to F8 in order, so item 5 becomes F5, the copy. This needs the
  // key codes to be consecutive.
  if (item >= 1 && item <= 8) return as_key(static_cast<uint16_t>(EV_F1 + item - 1));
  switch (item) {
    case 10: return as_key(EV_CTRL + 'A');
    case 11: not_included(); return true;
    case 12: group_select_plus(); return true;
    case 13: group_select_minus(); return true;
    case 15: return as_key(EV_F10);
    default: return false;
  }
}

bool commands_item(int item, int sub) {
  if (item == 8) {
    // The sub-item is passed on as the kind of comparison, so the menu's order and the COMPARE_
    // values must agree.
    if (sub < COMPARE_NOT_EQUAL || sub > COMPARE_EQUAL) return false;
    compare_directories(sub);
    return true;
  }
  if (sub) return false;
  switch (item) {
    case 1: tree_goto(); return true;
    case 2: return as_key(EV_ALT + EV_F7);
    case 3: history_pick(); return true;
    case 4: cmd_many_lines(); return true;
    case 6: qx_swap_window(); return true;
    case 7: panels_on_off(); return true;
    case 10:
    case 11: not_included(); return true;
    case 13: edit_config_file(CONFIG_MENU); return true;
    case 14: edit_config_file(CONFIG_EXTENSIONS); return true;
    case 15: edit_alarm_file(); return true;
    default: return false;
  }
}

void toggle(uint32_t bit) { settings.options ^= bit; }

// A case that breaks goes on to setup_auto_save after its change; one that returns skips it. A new
// toggle that should reach the automatic save has to break.
bool options_item(int item) {
  switch (item) {
    case 1: configure(); return true;
    case 2: choose_editor(); break;
    case 4: toggle(OPT_AUTO_MENUS); break;
    case 5: toggle(OPT_PATH_PROMPT); settings.state |= ST_REDRAW_CMDLINE; break;
    case 6: toggle(OPT_KEY_BAR); settings.state |= ST_REDRAW_KEYBAR; break;
    case 7: panels_full_screen(); return true;
    case 8: panels_mini_status(); return true;
    case 9: toggle(OPT_CLOCK); settings.state |= ST_REDRAW_ALL; break;
    case 10: toggle(OPT_SILENCE); break;
    case 11: panels_host_names(); return true;
    case 13: setup_save_request(1); return true;
    case 15: global_colours(); return true;
    default: return false;
  }
  setup_auto_save();
  return true;
}

}  // namespace

bool menu_command(uint16_t code) {
  // Four bits for each level, the title lowest: 0x283 is title 3, item 8, sub-item 2.
  const int title = code & 0xF, item = code >> 4 & 0xF, sub = code >> 8 & 0xF, subsub = code >> 12;
  switch (title) {
    case TITLE_LEFT: return !subsub && panel_item(1, item, sub);
    case TITLE_RIGHT: return !subsub && panel_item(2, item, sub);
    // Under Panels the levels shift by one, the item being the panel: 0x3126 is panel 2, item 1,
    // sub-item 3, which sets its view to Info.
    case TITLE_PANELS: return item >= 1 && item <= 4 && panel_item(item, sub, subsub);
    case TITLE_FILES: return !sub && files_item(item);
    case TITLE_COMMANDS: return !subsub && commands_item(item, sub);
    case TITLE_OPTIONS: return !sub && options_item(item);
    case TITLE_HELP:
      help_command();
      return true;
    default: return false;
  }
}
