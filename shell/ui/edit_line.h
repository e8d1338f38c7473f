// The input line: edits one line of text in place on the screen, in a field of fixed width
// that scrolls sideways over a longer buffer.
#pragma once
#include <cstdint>

#include "input.h"

struct EditLine {
  char* text;         // the caller's buffer: capacity + 1 bytes, zero-terminated
  uint16_t capacity;  // maximum number of characters
  uint16_t row;       // screen row of the field
  uint8_t first_col;  // first and last screen column of the field
  uint8_t last_col;
  uint8_t bg, fg;
  uint16_t flags;
  // Optional, capacity + 1 entries beside the text: the character each byte stands for when
  // it was typed as one code page 866 has not (its byte is then '?'), 0 elsewhere. With it
  // the field takes any typed character.
  char32_t* host = nullptr;
};

enum : uint16_t {
  EL_STAY = 0x001,          // ignore clicks outside the field and keys the editor does not know
  EL_CURSOR_START = 0x002,  // the cursor starts on the first character
  EL_PRESELECT = 0x004,     // the first typed character replaces the text
  EL_OVERWRITE = 0x008,     // start in overwrite mode
  EL_SHOW_SELECT = 0x010,   // show a preselected text inverted
  EL_KEEP_ON_ESC = 0x020,   // Esc and the right button keep the edited text
  EL_GREY_SPECIAL = 0x040,  // grey and shifted keypad keys are keys, not characters
  EL_DIGITS = 0x080,        // digits only
  EL_BEEP = 0x100,          // beep on a refused digit-only character
  EL_MASK = 0x200,          // a secret: '*' for every character, the copy wiped afterwards
};

// Enter (or a click on the cursor cell): the final length. -1 Esc or right click (also when
// the field has no cell on the screen or no memory: nothing is shown); -2 a key the editor
// does not handle; -3 a left click outside the field. The buffer gets the text on every result
// but -1 (with EL_KEEP_ON_ESC on -1 as well). `event` (may be null) gets the last event.
int edit_line(const EditLine* line, EventRecord* event);
