#include "shell_loop.h"

#include "commands.h"
#include "event_wait.h"
#include "input.h"
#include "key_table.h"
#include "screen.h"
#include "settings.h"
#include "trace.h"

// The panels are drawn here once they exist; until then the user's screen shows, with the key
// bar and the command line.
void qx_drawall() {
  if (settings.state & (ST_REDRAW_ALL | ST_REDRAW_KEYBAR)) qx_drawkeyb();
  else if (settings.state & ST_REDRAW_CMDLINE) draw_command_line(true);
  settings.state &= ~(ST_REDRAW_ALL | ST_REREAD | ST_REDRAW_CMDLINE);
}

void qx_drawkeyb() {
  trace("qx_drawkeyb");
  if (settings.state & (ST_REDRAW_KEYBAR | ST_REDRAW_ALL)) {
    const uint8_t* c = settings.bar_colours;
    int row = screen_info.rows;
    if (settings.options & OPT_KEY_BAR) {
      scr_text(row, 1,
               " 1...... 2...... 3...... 4...... 5...... 6...... 7...... 8...... 9......10......",
               c[BAR_KEY_BG], c[BAR_KEY_FG], 80);
      for (int k = 0; k < 10; ++k)
        scr_text(row, 3 + 8 * k, keybar_labels[keybar_set][k], c[BAR_LABEL_BG], c[BAR_LABEL_FG], 6);
    } else {
      scr_fill(row, 1, ' ', c[BAR_KEY_BG], c[BAR_KEY_FG], 80, 0);
    }
  }
  settings.state &= ~ST_REDRAW_KEYBAR;
  draw_command_line(true);
}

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

void mouse_click() {
  int row = settings.event.mouse_row;
  if (row == 1) return;  // the menu bar's row
  if (row == screen_info.rows) keybar_click();
}

}  // namespace

void qx_action() {
  trace("qx_action");
  if (settings.event.type == EVENT_KEY) key_dispatch();
  else if (settings.event.type == EVENT_MOUSE) mouse_click();
}

void qx_show_command() { cmd_show_for_run(); }
