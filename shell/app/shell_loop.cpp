#include "shell_loop.h"

#include "commands.h"
#include "panel_clicks.h"
#include "panels.h"
#include "screen_draw.h"
#include "event_wait.h"
#include "input.h"
#include "key_table.h"
#include "menu_bar.h"
#include "move_panel.h"
#include "screen.h"
#include "settings.h"
#include "trace.h"

namespace {

// A click on the key bar: the label of a key (not its number) presses that key, with the
// modifier of the set on show.
void keybar_click() {
  if (!(settings.options & OPT_KEY_BAR)) return;
  int x = settings.event.mouse_col;
  int n = (x - 1) / 8, pos = x % 8 == 0 ? 8 : x % 8;
  if (n < 0 || n > 9 || pos < 3) return;
  static constexpr uint16_t kModifier[] = {0, EV_ALT, EV_CTRL, EV_SHIFT};
  settings.event.code = static_cast<uint16_t>(EV_F1 + n + kModifier[keybar_set]);
  settings.event.kind = KIND_SPECIAL;
  key_dispatch();
}

// The window items on a panel's top frame line: the one two columns right of the left corner
// switches the panel off, the one two columns left of the right corner moves it.
bool window_button_click() {
  if (!(settings.options & OPT_WINDOW_ITEMS)) return false;
  int row = settings.event.mouse_row, col = settings.event.mouse_col;
  Panel* start = active_panel();
  Panel* p = start;
  do {
    if (p->flags & PF_ON) {
      const WindowSpec& w = p->window;
      if (w.top == row && col >= w.left && col <= w.right) {
        if (col == w.left + 2) {
          panel_switch(*p);
          return true;
        }
        if (col == w.right - 2) {
          move_panel(*p);
          return true;
        }
        return false;
      }
    }
    p = ring_next(p);
  } while (p && p != start);
  return false;
}

void mouse_click() {
  if (window_button_click()) return;
  int row = settings.event.mouse_row;
  if (row == 1) {  // the menu bar's row; its last column is not part of it
    if (settings.event.mouse_col < screen_info.columns) open_menu_bar(MENU_FROM_CLICK);
    return;
  }
  if (row == screen_info.rows) keybar_click();
  else panel_area_click();
}

}  // namespace

void qx_action() {
  trace("qx_action");
  if (settings.event.type == EVENT_KEY) key_dispatch();
  else if (settings.event.type == EVENT_MOUSE) mouse_click();
}

void qx_show_command() { cmd_show_for_run(); }
