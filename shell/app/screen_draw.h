// The whole screen in one pass: the user's screen behind the panels, the key bar and the
// command row, the panels, the menu bar and the view of the active panel. Commands never draw
// the screen themselves: they set the Panel flags and the state bits, and qx_drawall honours
// them.
#pragma once
#include <cstdint>

void qx_drawall();
// The key bar (when stale) and the command row under it.
void qx_drawkeyb();

// The user's screen kept behind the panels: a full redraw starts from it, and saves it again
// after resetting its colours when asked. Null: the screen is drawn over as it is.
void panels_set_user_screen(uint8_t* buffer);

// The key bar label set in use: 0 plain, 1 Alt, 2 Ctrl, 3 Shift.
enum { KEYS_PLAIN = 0, KEYS_ALT = 1, KEYS_CTRL = 2, KEYS_SHIFT = 3 };
extern int keybar_set;
extern const char* const keybar_labels[4][10];
