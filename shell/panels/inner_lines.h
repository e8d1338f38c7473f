// Straight lines inside a framed box, with the box-drawing junctions where they meet the frame
// or each other.
#pragma once
#include <cstdint>
#include <span>

#include "screen.h"

enum : uint8_t { LINE_SINGLE = 1, LINE_DOUBLE = 2 };

struct InnerLine {
  uint8_t style;  // LINE_*
  bool vertical;
  int at;         // the row (horizontal) or column (vertical) inside the frame, 1-based
  int end;        // the last row or column it reaches inside the frame; 0: on to the frame
};

// Draws the lines in the frame colours: a vertical line runs down from the top frame line, a
// horizontal one right from the left frame line. With `frame_cells_only` only the junctions on
// the frame lines are drawn, for a frame drawn again over an interior that stays.
void draw_inner_lines(const WindowSpec& box, std::span<const InnerLine> lines,
                      bool frame_cells_only = false);
