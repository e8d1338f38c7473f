// State shared by the toolkit's screen files (not part of the interface).
#pragma once
#include "pc.h"
#include "screen.h"

struct UiScreenState {
  int state = 0;        // 0 not started, 1 suspended, 2 ready
  int start_mode = 3;   // the mode found before the window system started
  int chosen_mode = 3;  // the mode chosen at start-up
  int cursor_kind = CUR_HIDDEN;
  int cursor_row = 1, cursor_col = 1;
  bool running = false;  // ui_init done
  WindowSpec full{};     // the full-screen pseudo-box
};
extern UiScreenState ui_screen;

// The visible screen (display page 0).
uint8_t* screen_cells();
// Where cell (row, col), 1-based, starts in a screen image: rows follow each other at the
// screen's width.
inline size_t cell_offset(int row, int col) {
  return pc_cell_offset(row - 1, col - 1, screen_info.columns);
}
// Bytes of a whole-screen image.
inline size_t screen_image_bytes() {
  return static_cast<size_t>(screen_info.rows) * screen_info.columns * 2;
}
// Box interior in absolute cells; false for a spec whose interior is empty.
struct Interior {
  int top, left, bottom, right;
  int height() const { return bottom - top + 1; }
  int width() const { return right - left + 1; }
};
Interior interior_of(const WindowSpec* spec);
// Writes one cell at an absolute position (no clipping: callers clip); attr 0 keeps colours.
void put_cell(int row, int col, uint8_t ch, uint8_t attr);
// The toolkit's own emergency message at the top-left corner.
void ui_complain(const char* text);
// Input side of ui_init: clears the input state and probes the keyboard.
void input_reset();
int mouse_reset_for_ui();
void release_nodes();
// Copies cells (bytes and attributes) with the host characters beside them, as memmove does.
void copy_cells(uint8_t* to, const uint8_t* from, int cells);
// The cells a box covers, its shadow included, clipped to the screen.
struct BoxRect {
  int top, left, bottom, right;
  bool contains(int row, int col) const {
    return row >= top && row <= bottom && col >= left && col <= right;
  }
};
BoxRect box_saved_rect(const WindowSpec& s);
// A save area of a whole page beyond the video pages, with a plane for its host characters.
uint8_t* new_buffer();
void free_buffer(uint8_t* buf);
// Copies the cells a box covers (its shadow included) between two screen images.
void copy_box_rect(uint8_t* to, const uint8_t* from, const WindowSpec& spec);
// Whether a box can be drawn on the screen as it is now.
bool box_spec_valid(const WindowSpec& s);
