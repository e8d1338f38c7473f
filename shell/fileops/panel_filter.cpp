// The filter dialog: which files a panel lists.
#include <cstring>

#include "ask.h"
#include "dialog.h"
#include "edit_line.h"
#include "messages.h"
#include "panel_lists.h"
#include "panels.h"
#include "settings.h"
#include "ui_hooks.h"

// Builds a dialog from a label, a radio group, a pattern field and buttons, runs it over the
// panel, and copies the answers back. The controls point at local arrays that the dialog edits in
// place, so the panel stays untouched until the window has closed.
void filter_dialog(Panel& p) {
  const UiColours k = ui_colours();
  WindowSpec box = message_window(FRAME_DOUBLE, message_text(MSG_FILTER));
  box.top = box_coord(p.window.top + 2);
  box.bottom = box_coord(p.window.top + 11);
  box.left = box_coord(p.window.left + 2);
  box.right = box_coord(p.window.left + 32);

  auto control = [&](uint8_t type, int row, int col) {
    DialogControl c{};
    c.type = type;
    c.row = static_cast<uint8_t>(row);
    c.column = static_cast<uint8_t>(col);
    c.normal_bg = k.message_bg;
    c.normal_fg = k.message_fg;
    c.edit_bg = k.edit_bg;
    c.edit_fg = k.message_fg;
    return c;
  };
  DialogControl label = control(DC_LABEL, 1, 2);
  label.data.label = message_text(MSG_SELECT_FILES_TO_DISPLAY);
  const char* items[] = {message_text(MSG_ALL_FILES), message_text(MSG_EXECUTABLE_FILES),
                         message_text(MSG_CUSTOM), nullptr};
  uint8_t marks[3] = {};
  // A stored kind beyond the last choice selects the first button instead of writing past the
  // array.
  marks[p.filter_kind <= FILTER_CUSTOM ? p.filter_kind : 0] = 1;
  ChoiceGroup group{FRAME_SINGLE, message_text(MSG_CHOOSE), marks, items};
  DialogControl radio = control(DC_RADIO, 2, 2);
  radio.data.group = &group;
  char pattern[MASK_BYTES] = {};
  // One byte less than the buffer is copied, so the zero at the end survives even when the stored
  // mask has none.
  std::memcpy(pattern, p.filter_mask, MASK_BYTES - 1);
  DialogControl line = control(DC_TEXT, 7, 8);
  line.data.text = pattern;
  line.capacity = MASK_BYTES - 1;
  line.width = MASK_BYTES - 1;
  line.flags = EL_KEEP_ON_ESC;
  DialogControl buttons = control(DC_BUTTONS, 0, 0);
  DialogControl* controls[] = {&label, &radio, &line, &buttons, nullptr};

  if (win_open(SAVE_WHOLE, &box) != 0) return;
  WindowSpec shown = box;
  shown.flags = WF_ON_SCREEN;
  const int r = run_dialog(&shown, controls, 0);
  win_close();
  // The pattern is kept whichever way the dialog ended.
  std::memcpy(p.filter_mask, pattern, MASK_BYTES);
  // Leaving here keeps the old kind and requests no new reading of the panel.
  if (r != 0) return;
  for (uint8_t kind = FILTER_ALL; kind <= FILTER_CUSTOM; ++kind)
    if (marks[kind]) p.filter_kind = kind;
  setup_auto_save();
  p.flags |= PF_REREAD | PF_REDRAW;
}
