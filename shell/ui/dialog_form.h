// The state of the running form, shared by the form engine and its controls (not part of the
// interface).
#pragma once
#include "dialog.h"
#include "input.h"

struct DialogForm {
  const WindowSpec* spec;  // the box as it stands now
  WindowSpec box{};        // the form's own copy of it
  DialogControl* const* controls;
  int count = 0;
  int active = 0;
  bool running = true;
  int result = 0;
  int last_nav = 0;
  int flags = 0;
  bool pending_click = false;
  int clicked = -1;       // the control a click chose
  EventRecord click{};    // that click, for the clicked control's first pass
  int clicked_code = 0;   // the result code of a clicked button
};

// Where a control lies on the screen, in absolute cells; width 0 means it has no cell.
struct ControlPlace {
  int top, left, bottom, right;
  int width() const { return right - left + 1; }
};
ControlPlace place_of(const DialogForm& f, DialogControl& c);

// A control's run returns its exit code; kEnded means a callback ended the form.
constexpr int kEnded = -1000;
int run_text_field(DialogForm& f, int index);
int run_group(DialogForm& f, int index);
void draw_control(DialogForm& f, int index);
void draw_all(DialogForm& f);
// Acts on a callback's result; false when it ended the form.
bool apply_callback(DialogForm& f, int result);
// The control a press hits (the first in array order), or -1; sets clicked_code for a button.
int hit_test(DialogForm& f, const EventRecord& ev);
bool takes_focus(const DialogForm& f, int index);
