/*
 * Tracks a pointer's position, buttons and click counts from a back end's reports, and answers
 * numbered calls about them through registers. Reports enter by move and button, while call reads
 * or changes the same state. The limits set by call bind later reports too, since both go through
 * move.
 */
#include "mouse_driver.h"

#include <algorithm>

void MouseDriver::reset(int rows, int cols) {
  buttons = 0;
  for (int b = 0; b < 3; ++b) press_count[b] = release_count[b] = 0;
  show_level = -1;
  xmin = 0;
  xmax = static_cast<int16_t>(cols * 8 - 1);
  ymin = 0;
  ymax = static_cast<int16_t>(rows * 8 - 1);
  // Starts in the middle of the screen: 80 columns give xmax 639 and x 320.
  x = (xmax + 1) / 2;
  y = (ymax + 1) / 2;
  screen_mask = 0xFFFF;
  cursor_mask = 0x7700;
}

void MouseDriver::move(int px, int py) {
  x = std::clamp<int>(px, xmin, xmax);
  y = std::clamp<int>(py, ymin, ymax);
}

void MouseDriver::button(int b, bool down) {
  if (b < 0 || b > 2) return;
  uint8_t bit = static_cast<uint8_t>(1 << b);
  // Only a change of state counts, so a repeated report of a held button adds no press.
  if (down && !(buttons & bit)) {
    buttons |= bit;
    ++press_count[b];
    press_x[b] = static_cast<int16_t>(x);
    press_y[b] = static_cast<int16_t>(y);
  } else if (!down && (buttons & bit)) {
    buttons &= static_cast<uint8_t>(~bit);
    ++release_count[b];
    release_x[b] = static_cast<int16_t>(x);
    release_y[b] = static_cast<int16_t>(y);
  }
}

void MouseDriver::call(MouseRegs& r) {
  auto in_range = [](int16_t b) { return b >= 0 && b <= 2; };
  switch (r.ax) {
    case 0:
      if (!present) {
        r.ax = 0;
        return;
      }
      reset((ymax + 1) / 8, (xmax + 1) / 8);
      r.ax = -1;
      r.bx = 2;
      return;
    case 1:
      // Shows stop at 0 but hides add up: two hides from 0 give -2, which takes two shows to undo.
      if (show_level < 0) ++show_level;
      return;
    case 2:
      --show_level;
      return;
    case 3:
      r.bx = buttons;
      r.cx = static_cast<int16_t>(x);
      r.dx = static_cast<int16_t>(y);
      return;
    case 4:
      move(r.cx, r.dx);
      return;
    case 5:
    case 6: {
      // Must be read before ax is overwritten with the buttons.
      bool press = r.ax == 5;
      int16_t b = r.bx;
      r.ax = buttons;
      if (!in_range(b)) {
        r.bx = r.cx = r.dx = 0;
        return;
      }
      uint16_t& count = press ? press_count[b] : release_count[b];
      r.bx = static_cast<int16_t>(count);
      r.cx = press ? press_x[b] : release_x[b];
      r.dx = press ? press_y[b] : release_y[b];
      // A reference to the driver's own counter, so the next call counts afresh.
      count = 0;
      return;
    }
    case 7:
      // Sorted because std::clamp in move needs its low bound first.
      xmin = std::min(r.cx, r.dx);
      xmax = std::max(r.cx, r.dx);
      move(x, y);
      return;
    case 8:
      ymin = std::min(r.cx, r.dx);
      ymax = std::max(r.cx, r.dx);
      move(x, y);
      return;
    case 10:
      screen_mask = static_cast<uint16_t>(r.cx);
      cursor_mask = static_cast<uint16_t>(r.dx);
      return;
    default:
      return;
  }
}
