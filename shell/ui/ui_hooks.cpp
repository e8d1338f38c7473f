#include "ui_hooks.h"

#include "pc.h"

UiHooks ui_hooks;

bool ui_no_explode() { return ui_hooks.no_explode && ui_hooks.no_explode(); }

const char* ui_message(int n, const char* english) {
  const char* s = ui_hooks.message ? ui_hooks.message(n) : nullptr;
  return s ? s : english;
}

UiColours ui_colours() {
  if (ui_hooks.colours) return ui_hooks.colours();
  return {15, 0, 3, 4, 14, 15, true};
}

void ui_bell() {
  // A short beep of about 900 Hz, as the teletype service gives for BEL.
  pc_speaker(1331);
  pc_delay_ms(125);
  pc_speaker(0);
}
