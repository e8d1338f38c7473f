// The enhanced keyboard BIOS (INT 16h function 10h) on a US layout: the key word each key gives
// alone and with Shift, Ctrl or Alt held.
#pragma once
#include <cstdint>

enum BiosKey : uint8_t {
  BK_ESC, BK_1, BK_2, BK_3, BK_4, BK_5, BK_6, BK_7, BK_8, BK_9, BK_0, BK_MINUS, BK_EQUAL,
  BK_BSP, BK_TAB, BK_Q, BK_W, BK_E, BK_R, BK_T, BK_Y, BK_U, BK_I, BK_O, BK_P, BK_LBRACKET,
  BK_RBRACKET, BK_ENTER, BK_A, BK_S, BK_D, BK_F, BK_G, BK_H, BK_J, BK_K, BK_L, BK_SEMICOLON,
  BK_QUOTE, BK_BACKQUOTE, BK_BACKSLASH, BK_Z, BK_X, BK_C, BK_V, BK_B, BK_N, BK_M, BK_COMMA,
  BK_PERIOD, BK_SLASH, BK_SPACE,
  BK_F1, BK_F2, BK_F3, BK_F4, BK_F5, BK_F6, BK_F7, BK_F8, BK_F9, BK_F10, BK_F11, BK_F12,
  // The numeric keypad, grey - + * / and keypad Enter included.
  BK_KP7, BK_KP8, BK_KP9, BK_KP_MINUS, BK_KP4, BK_KP5, BK_KP6, BK_KP_PLUS, BK_KP1, BK_KP2,
  BK_KP3, BK_KP0, BK_KP_DOT, BK_KP_STAR, BK_KP_SLASH, BK_KP_ENTER,
  // The separate cursor block of the enhanced keyboard.
  BK_HOME, BK_UP, BK_PGUP, BK_LEFT, BK_RIGHT, BK_END, BK_DOWN, BK_PGDN, BK_INS, BK_DEL,
  BK_PRTSC,
  BK_COUNT
};

// The key word of key k with the KB_* flags held; 0 where the BIOS gives none (Ctrl+1,
// Alt+keypad digits). Alt wins over Ctrl, Ctrl over Shift. For the keypad's number keys the
// terminal, not Shift, tells which face was pressed: keypad_digit picks the digit word
// (NumLock on, or Shift with it off), else the navigation word.
uint16_t bios_key_word(BiosKey k, uint16_t flags, bool keypad_digit = false);

// The key of the main block that types c (printable ASCII, Tab, Enter, Esc, Backspace) and
// whether it takes Shift; false when no key types it.
bool bios_key_of_char(char32_t c, BiosKey& k, bool& shifted);
