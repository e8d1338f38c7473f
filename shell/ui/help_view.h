// Pieces of the help viewer shared with the context layer and the tests (not the interface).
#pragma once
#include <cstdint>

struct HelpRect {
  int top, left, bottom, right;
};
// The box of a topic of height h and width w (frame included) for the given rectangle, whose
// zero values are automatic; always inside the screen and at least three cells each way.
HelpRect help_box(int h, int w, int t, int l, int b, int r, int rows, int cols);
// Text in one attribute byte, clipped to the screen.
void scr_text_attr(int row, int col, const char* s, uint8_t attr);
void help_close_all();
