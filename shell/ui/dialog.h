// Dialog forms: a box of controls (text fields, radio and check groups, labels, a button row)
// with one control active at a time. The caller builds the controls, runs the form, closes the
// box with win_close and reads the results out of the controls' variables.
#pragma once
#include <cstdint>

#include "screen.h"

// The data of a radio or check group.
struct ChoiceGroup {
  uint16_t frame_style;      // the low byte is the group box's frame style
  const char* title;         // may be null
  uint8_t* marks;            // one byte per item: non-zero = selected or checked
  const char* const* items;  // null-terminated
};

struct DialogControl;
// Leave and change callbacks; see CB_*.
using DialogCallback = int (*)(DialogControl* control);

enum : uint8_t { DC_TEXT = 0, DC_RADIO = 3, DC_CHECK = 4, DC_LABEL = 6, DC_BUTTONS = 7,
                 DC_IGNORED = 255 };

enum : uint16_t {
  DC_BRACKETS = 0x8000,  // "[" and "]" just left and right of the text
  DC_FIRST = 0x4000,     // gets the focus first (cleared when the form starts)
};

struct DialogControl {
  uint8_t type;
  uint8_t reserved;
  union {
    char* text;          // text field: the buffer, capacity + 1 bytes
    ChoiceGroup* group;  // radio and check groups
    const char* label;   // label; button row (null: "< Ok >  < Esc>  <Help>  ")
  } data;
  union {
    const void* list;       // text field: history or completion list (kept for the shell)
    const uint16_t* codes;  // button row: one result code per '<' (null: Enter, Esc, F1)
  } extra;
  DialogCallback leave;  // when the focus leaves the control
  uint8_t row;           // from the dialog's top frame row (1 = first interior row)
  uint8_t column;        // from the dialog's left frame column
  uint8_t capacity;      // text field: maximum length (0 = the buffer's current length)
  uint8_t width;         // shown width (0 = the text's length)
  uint8_t normal_bg, normal_fg;
  uint8_t edit_bg, edit_fg;  // a text field while it is edited
  uint16_t flags;  // DC_*; a text field's bits 0-13 go to the input line; a group's low byte
                   // is its box's flags
  DialogCallback change;  // after the control's value changed
  const char* help;       // topic for F1 while the control is active
  const char* help2;      // topic for Shift+F1
  uint8_t bottom, right;  // computed: the control's last row and column, relative
};

// Callback results; a negative -k redraws control k - 1.
enum : int {
  CB_NONE = 0,
  CB_CLEAR_REDRAW = 1,  // clear the interior and redraw every control
  CB_END = 2,           // end the form with -3
  CB_REDRAW = 3,        // redraw every control
};

enum : int { DF_IGNORE_KEYS = 0x04 };  // keys no control handles are ignored

// 0 accepted, -1 cancelled, -3 ended by a callback; otherwise the EventCode of a key that no
// control handled, or 9000 for a control of an unknown type. `controls` is null-terminated, in
// focus order. A box whose flags byte is WF_ON_SCREEN (127) is on screen already: not opened.
// At a new screen size `place` (when given) moves the box where its formula puts it, and the
// form is drawn again there; without it the box keeps its place.
int run_dialog(const WindowSpec* spec, DialogControl* const* controls, int flags,
               const std::function<void(WindowSpec&)>& place = {});
// The control that had the focus when the last form ended (its index in `controls`).
extern int dialog_focus;
// While a leave callback runs: the key that moves the focus away (EV_ENTER, EV_TAB, ...; 0 for
// a click or a form that ends).
extern int dialog_leave_key;
