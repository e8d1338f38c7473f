// A small program on the terminal back end for end-to-end tests: it shows every event it gets
// as numbers, and a line of box-drawing and Cyrillic glyphs. F10 ends it.
#include <cstdio>

#include "input.h"
#include "pc.h"
#include "screen.h"
#include "terminal.h"

int main() {
  if (terminal_start() != 0) {
    std::fprintf(stderr, "vpc_echo: not a terminal\n");
    return 2;
  }
  ui_init(0, 0, -2);
  scr_clear(1, 15);
  WindowSpec box{};
  box.frame_style = FRAME_DOUBLE;
  box.body_bg = 1;
  box.body_fg = 14;
  box.frame_bg = 1;
  box.frame_fg = 15;
  box.fill_char = ' ';
  box.top = 5;
  box.left = 10;
  box.bottom = 9;
  box.right = 50;
  box.flags = WF_SHADOW;
  spec_set_title(box, " \x8F\xE0\xAE\xA1\xA0 ");  // " Проба "
  win_open(SAVE_WHOLE, &box);
  win_text_own(&box, 2, 2, "ready \xB0\xB1\xB2 \x1B", 0);
  pc_set_small_notice("too small");
  char line[80];
  for (;;) {
    std::snprintf(line, sizeof line, "rows %d cols %d text %s", pc_bios().rows, pc_bios().cols,
                  pc_text_ok() ? "ok" : "no");
    scr_text(1, 1, line, 1, 15, 40 | TX_PAD);
    EventRecord r{};
    int got = get_event(&r, 0);
    if (pc_input_closed()) break;
    if (got == EV_KEY)
      std::snprintf(line, sizeof line, "key %u kind %u ch %u shift %u", r.code, r.kind, r.ch, r.shift);
    else
      std::snprintf(line, sizeof line, "mouse %d button %u row %d col %d", got, r.code, r.row(), r.column());
    scr_text(2, 1, line, 1, 15, 60 | TX_PAD);
    if (got == EV_KEY && r.code == EV_F10) break;
  }
  win_close();
  ui_done(-2);
  terminal_stop();
  return 0;
}
