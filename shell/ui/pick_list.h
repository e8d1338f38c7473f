// List pickers: a highlight bar over text items in a box, one item per row (pick_list) or
// flowing down several columns (pick_columns). Both keep their place in the caller's
// descriptor and return on keys they do not handle, so callers can add keys of their own.
#pragma once
#include <cstdint>

#include "input.h"
#include "screen.h"

enum : uint16_t {
  PL_KEEP_BAR = 0x0001,     // with PL_KEEP_OPEN or PL_NO_SAVE: leave the bar drawn on exit
  PL_KEEP_OPEN = 0x0002,    // keep the box open on exit
  PL_NO_SAVE = 0x0004,      // keep it open, and draw it without saving the screen
  PL_ON_SCREEN = 0x0008,    // box and items are on screen already: do not open the box
  PL_REDRAW = 0x0010,       // with PL_ON_SCREEN: draw the items anyway
  PL_IGNORE = 0x0020,       // unknown keys and left clicks outside the box are ignored
  PL_BEEP = 0x0040,         // beep when a move runs against the end of the list
  PL_FIRST_EVENT = 0x0080,  // the caller's event record holds the first event (then cleared)
  PL_SCROLL_BAR = 0x0100,   // right frame column (pick_list), bottom frame row (pick_columns)
  PL_NO_BAR = 0x0200,       // no highlight bar: the arrows scroll the view
  PL_SIDEWAYS = 0x0400,     // pick_list: Left and Right shift the texts by one character
  PL_MARKER = 0x0800,       // the bar takes one blank column in front of each item
  PL_FLAT = 0x1000,         // items in one buffer: records of record_size bytes...
  PL_STRINGS = 0x2000,      // ... or, with PL_FLAT, zero-terminated strings one after another
  PL_HOST_TEXT = 0x4000,    // pick_list: the items are UTF-8 (host names): shown as they are
};

// Results of both pickers.
enum : int { PL_CHOSEN = 0, PL_CANCEL = -1, PL_KEY = -2, PL_CLICK_OUTSIDE = -3, PL_STOPPED = -4 };

struct ListSpec {
  const WindowSpec* box;
  const void* items;  // const char* const[] unless PL_FLAT
  uint16_t count;
  uint16_t record_size;  // PL_FLAT without PL_STRINGS
  uint16_t top;          // first visible item, in and out
  uint16_t current;      // highlighted item, in and out
  uint16_t flags;
  uint8_t bar_bg, bar_fg;
  int (*idle_check)(ListSpec* spec);  // before each wait; non-zero stops the picker (may be null)
};

struct ColumnListSpec {
  const WindowSpec* box;
  const void* items;
  uint16_t count;
  uint16_t item_width;   // also the record size of a flat buffer
  uint16_t margin;       // 0 means 2
  uint16_t gap;          // between columns; 0 means 2
  uint16_t max_columns;  // 0 means as many as fit
  uint16_t top;
  uint16_t current;
  uint16_t flags;
  uint8_t bar_bg, bar_fg;
  int (*idle_check)(ColumnListSpec* spec);
};

// PL_CHOSEN (current holds the item), PL_CANCEL (Esc, right click outside), PL_KEY (the key is in
// `event`), PL_CLICK_OUTSIDE (a left click outside the box, in `event`) or PL_STOPPED (the idle
// check). `event` (may be null) receives the last event.
int pick_list(ListSpec* spec, EventRecord* event);
int pick_columns(ColumnListSpec* spec, EventRecord* event);
