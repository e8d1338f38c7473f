// Events handed to the main loop's action as the event wait would hand them: a key press, or
// a click that the headless mouse makes first.
#pragma once
#include <cstdint>

#include "headless.h"
#include "input.h"
#include "settings.h"
#include "shell_loop.h"

inline void act_key(uint16_t code, uint16_t kind = KIND_SPECIAL) {
  settings.event.type = EVENT_KEY;
  settings.event.code = code;
  settings.event.kind = kind;
  qx_action();
}

inline void act_click(int row, int col, int button = 0) {
  hl_click(row, col, button);
  settings.event.type = EVENT_MOUSE;
  settings.event.code = static_cast<uint16_t>(button);
  settings.event.mouse_row = static_cast<uint16_t>(row);
  settings.event.mouse_col = static_cast<uint16_t>(col);
  qx_action();
}
