// Menu command codes turned into commands: bits 0-3 the bar title (1 Left, 2 Files, 3 Commands,
// 4 Options, 5 Right, 6 Panels, 7 Help), bits 4-7 the item of its pull-down, bits 8-11 the item
// of the sub-menu, bits 12-15 the item below that.
#pragma once
#include <cstdint>

constexpr uint16_t menu_code(int title, int item, int sub = 0, int subsub = 0) {
  return static_cast<uint16_t>(title | item << 4 | sub << 8 | subsub << 12);
}
// Runs the command of a code; false for a code without one here.
bool menu_command(uint16_t code);
