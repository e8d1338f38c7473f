// The mouse driver as the toolkit sees it (functions 0-8 and 10), fed by a back end's pointer
// reports. Coordinates are pixels: cell (row, col) 1-based covers x = (col-1)*8 .. +7.
#pragma once
#include <cstdint>

#include "pc.h"

struct MouseDriver {
  bool present = true;
  int x = 0, y = 0;
  uint8_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  uint16_t press_count[3] = {}, release_count[3] = {};
  int16_t press_x[3] = {}, press_y[3] = {}, release_x[3] = {}, release_y[3] = {};
  int show_level = -1;  // the pointer shows while this is 0
  int16_t xmin = 0, xmax = 639, ymin = 0, ymax = 199;
  uint16_t screen_mask = 0xFFFF, cursor_mask = 0x7700;

  void reset(int rows, int cols = PC_COLS);
  void call(MouseRegs& r);
  // Back-end reports.
  void move(int px, int py);
  void button(int b, bool down);
  bool pointer_visible() const { return present && show_level >= 0; }
  // The cell under the pointer, 1-based.
  int cell_row() const { return y / 8 + 1; }
  int cell_col() const { return x / 8 + 1; }
};
