// Key words of the PC keyboard (scan code in the high byte, character in the low byte), as the
// tests type them on the headless machine. Hot letters of single dialogs stay with their tests.
#pragma once
#include <cstdint>

enum : uint16_t {
  K_ENTER = 0x1C0D, K_ESC = 0x011B, K_TAB = 0x0F09, K_SHIFT_TAB = 0x0F00, K_SPACE = 0x3920,
  K_BSP = 0x0E08, K_UP = 0x48E0, K_DOWN = 0x50E0, K_LEFT = 0x4BE0, K_RIGHT = 0x4DE0,
  K_HOME = 0x47E0, K_END = 0x4FE0, K_PGUP = 0x49E0, K_PGDN = 0x51E0, K_INS = 0x52E0,
  K_DEL = 0x53E0, K_GREY_PLUS = 0x4E2B, K_GREY_MINUS = 0x4A2D,
  K_CTRL_ENTER = 0x1C0A, K_CTRL_Y = 0x1519, K_CTRL_INS = 0x9200, K_SHIFT_F7 = 0x5A00,
  K_F1 = 0x3B00, K_F2 = 0x3C00, K_F3 = 0x3D00, K_F4 = 0x3E00, K_F5 = 0x3F00,
  K_F7 = 0x4100, K_F8 = 0x4200, K_F10 = 0x4400,
};
