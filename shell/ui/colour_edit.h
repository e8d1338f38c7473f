// The interactive colour editor: a cursor over a box on screen picks a part (its title, frame,
// interior or one of the caller's items) whose colours Shift+arrows or the mouse change at once.
#pragma once
#include <cstdint>

#include "screen.h"

struct ColourItem {
  const char* label;                // shown on the last screen row while the cursor is on it
  int16_t top, left, bottom, right;  // relative to the box's top-left frame corner, 0-based
  uint8_t* colour;                   // background in the high nibble, foreground in the low one
};

// A colour byte of a pair, and back.
inline uint8_t colour_byte(int bg, int fg) { return static_cast<uint8_t>(((bg & 15) << 4) | (fg & 15)); }

// Edits the colours of `box` (already on screen, mode 1) and of the items; on return the box's
// body, frame and title pairs and every item's byte hold the final values. Always 0.
int edit_colours(WindowSpec* box, ColourItem* items, int count, int mode);
