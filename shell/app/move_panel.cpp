#include "move_panel.h"

#include "box_move.h"
#include "help_setup.h"
#include "panels.h"
#include "screen_draw.h"
#include "screen.h"
#include "settings.h"

void move_panel(Panel& p) {
  if (!(p.flags & PF_ON) || !(settings.options & OPT_PANELS_ON)) return;
  uint8_t* shown = scr_save(nullptr);
  if (!shown) return;
  // What lies under the panel while it moves: the screen drawn again without it, so that the
  // panels it covers show where it leaves them.
  const uint32_t state = settings.state;
  p.flags &= ~PF_ON;
  settings.state |= ST_REDRAW_ALL;
  qx_drawall();
  p.flags |= PF_ON;
  settings.state = state;
  const bool saved = win_open(SAVE_WHOLE, nullptr) == 0;
  scr_restore(shown);
  scr_free(shown);
  if (!saved) return;

  WindowSpec w = p.window;
  {
    HelpKeyword help("MovePanel");
    move_box(&w, 1);
  }
  win_close();

  p.window.top = w.top, p.window.left = w.left, p.window.bottom = w.bottom, p.window.right = w.right;
  p.window.frame_style = w.frame_style;
  p.window.flags = w.flags;
  p.flags |= PF_USER_POSITIONED | PF_REDRAW;
  p.current_entry = p.first_shown = p.file_table;
  panel_fit_view(p);
  panel_geometry();
  settings.state |= ST_REDRAW_ALL;
  setup_auto_save();
}
