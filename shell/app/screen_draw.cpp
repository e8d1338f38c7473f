/*
 * Redraws what the state bits and panel flags call stale, from back to front: user's screen, key
 * bar and command row, panels, menu bar, then the active panel's view. The bits stay set until the
 * steps that test them have run, and are cleared near the end of the pass.
 */
#include "screen_draw.h"

#include "commands.h"
#include "menu_bar.h"
#include "panels.h"
#include "screen.h"
#include "settings.h"
#include "trace.h"

// Rows follow the KEYS_ values and columns the keys F1 to F10. Labels are padded to six cells, the
// width qx_drawkeyb passes.
const char* const keybar_labels[4][10] = {
    {"Help  ", "Menu  ", "View  ", "Edit  ", "Copy  ", "RenMov", "Mkdir ", "Delete", "PullDn", "Quit  "},
    {"Left  ", "Right ", "AltVie", "AltEdt", "Lock  ", "VieDir", "Find  ", "Histry", "EgaLn ", "Tree  "},
    {"Panel1", "Panel2", "Panel3", "Panel4", "      ", "Rename", "      ", "DirSze", "Invert", "Colors"},
    {"      ", "MMenu ", "ViewFl", "EditFl", "      ", "      ", "Mkdir ", "DelFl ", "Setup ", "PullDn"},
};
int keybar_set = KEYS_PLAIN;

namespace {

uint8_t* g_user_screen = nullptr;

}  // namespace

// Only the pointer is kept and nothing here frees it, so the caller must pass null before freeing
// the buffer.
void panels_set_user_screen(uint8_t* buffer) { g_user_screen = buffer; }

void qx_drawall() {
  trace("qx_drawall");
  if (settings.state & ST_REDRAW_ALL) {
    if (g_user_screen) {
      scr_restore(g_user_screen);
      // The colours are reset on the screen before it is saved again, so the kept copy has them
      // too.
      if (settings.state & ST_RESET_USER_COLOURS) {
        for (int r = 1; r <= screen_info.rows; ++r) scr_attr_run(r, 1, 0x07, screen_info.columns, 0);
        settings.state &= ~ST_RESET_USER_COLOURS;
      }
      scr_save(g_user_screen);
    }
    panel_geometry();
  }
  qx_drawkeyb();
  Panel* active = active_panel();
  // Read before the panels are drawn, so that a flag cleared by drawing still counts in the
  // overlap test below.
  const bool active_stale = active->flags & (PF_REDRAW | PF_REDRAW_FRAME);
  if (settings.options & OPT_PANELS_ON) {
    Panel* p = active;
    for (int i = 0; i < PANEL_COUNT; ++i, p = ring_next(p)) qx_drawwindow(*p);
    // Views that follow a panel drawn after them are brought up to date in the same turn.
    for (Panel* q : ring_order())
      if ((q->flags & PF_ON) && (q->flags & PF_REDRAW)) qx_drawwindow(*q);
    // The loop starts with the active panel, so panels drawn later may cover it; drawing it once
    // more puts it on top.
    if (panel_overlaps(*active) && (active_stale || (settings.state & ST_REDRAW_ALL))) {
      active->flags |= PF_REDRAW;
      qx_drawwindow(*active);
    }
  }
  if (settings.state & ST_SYNC_DIR) panel_make_dir_current(*active_panel());
  if (settings.options & OPT_MENU_BAR) draw_menu_bar();
  if (settings.state & (ST_REDRAW_ALL | ST_REREAD | ST_SYNC_DIR)) draw_command_line(true);
  settings.state &= ~(ST_REDRAW_ALL | ST_REREAD | ST_SYNC_DIR);
  active = active_panel();
  if ((settings.options & OPT_PANELS_ON) && (active->flags & PF_ON)) panel_view_draw(*active, false);
}

void qx_drawkeyb() {
  trace("qx_drawkeyb");
  if (settings.state & (ST_REDRAW_KEYBAR | ST_REDRAW_ALL)) {
    const int row = screen_info.rows;
    const uint8_t* c = settings.bar_colours;
    if (settings.options & OPT_KEY_BAR) {
      scr_text(row, 1, " 1...... 2...... 3...... 4...... 5...... 6...... 7...... 8...... 9......10......",
               c[BAR_KEY_BG], c[BAR_KEY_FG], 0);
      const int set = keybar_set >= 0 && keybar_set < 4 ? keybar_set : KEYS_PLAIN;
      // Each key has 8 cells, two for its number and six for its label: F1's label starts at
      // column 3, F10's at 3 + 72 = 75 and ends at 80.
      for (int k = 0; k < 10; ++k)
        scr_text(row, 3 + 8 * k, keybar_labels[set][k], c[BAR_LABEL_BG], c[BAR_LABEL_FG], 6);
    } else {
      scr_fill(row, 1, ' ', c[BAR_KEY_BG], c[BAR_KEY_FG], 80, 0);
    }
  }
  // ST_REDRAW_ALL is left set, because qx_drawall still tests it after this call.
  settings.state &= ~ST_REDRAW_KEYBAR;
  draw_command_line(true);
}
