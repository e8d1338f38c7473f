// Moving and resizing a box on the box stack with the keyboard or the mouse, the screen around it
// kept right from an image of what lies under it.
#pragma once
#include <cstdint>

#include "screen.h"

// Brings the node that saved the box's rectangle to the top of the stack with an image of what
// lies under the box; that screen-sized image, or null when no node holds the box.
uint8_t* box_to_front(const WindowSpec* spec);
// The interactive loop: arrows move, Shift+arrows move the bottom or right edge, '0' '1' '2' set
// the frame, Ins cycles the shadow, Esc or Tab end it. With on_top the top node's save is what
// lies under the box. The box stays on the screen and at least three cells each way. Returns the
// last key, or -1 when the box cannot be brought to the top; `spec` and the top node hold the
// final place, frame and shadow.
int move_box(WindowSpec* spec, int on_top);
