// The target prompt of copy and move: one line per shown panel, F10 picks from the tree.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "ask.h"
#include "dialog.h"
#include "edit_line.h"
#include "fileops.h"
#include "input.h"
#include "messages.h"
#include "panels.h"
#include "settings.h"
#include "trace.h"
#include "tree.h"
#include "ui_hooks.h"

namespace {

// Enter in a line ends the form with that line; Tab and the arrows only move on.
int end_on_enter(DialogControl*) { return dialog_leave_key == EV_ENTER ? CB_END : CB_NONE; }

// The shown panels, the active one last.
int offered_panels(std::array<Panel*, PANEL_COUNT>& out) {
  Panel* active = active_panel();
  int n = 0;
  if (!active) return 0;
  // Walks the ring of panels from the one after the active until it comes back round. The bound
  // keeps one slot free, so the active panel always fits at the end.
  for (Panel* p = next_panel_on(*active); p != active && n < PANEL_COUNT - 1; p = next_panel_on(*p))
    out[n++] = p;
  out[n++] = active;
  return n;
}

}  // namespace

// Returns the length of the chosen target, or -1 when there is no panel, the window does not open
// or the form is left without a choice; target is then not written. The caller's buffer must hold
// COPY_TARGET_MAX + 1 bytes.
int copyg(const char* title, const char* prompt, char* target) {
  std::array<Panel*, PANEL_COUNT> panels{};
  const int lines = offered_panels(panels);
  if (lines == 0) return -1;
  std::array<std::array<char, COPY_TARGET_MAX + 1>, PANEL_COUNT> texts{};
  for (int i = 0; i < lines; ++i) std::snprintf(texts[i].data(), texts[i].size(), "%s", panels[i]->path);

  const UiColours k = ui_colours();
  WindowSpec box = message_window(FRAME_SINGLE, title);
  // Kept as one function because the position is worked out again whenever the box is redrawn. The
  // height follows the lines: with two, the fields take rows 2 and 3 and the rule under them row
  // 4.
  auto place = [lines](WindowSpec& b) {
    b.top = box_coord(screen_info.rows / 2 - 5);
    b.left = 6;
    b.right = box_coord(screen_info.columns - 7);
    b.bottom = box_coord(b.top + lines + 4);
  };
  place(box);

  DialogControl label{};
  label.type = DC_LABEL;
  label.data.label = prompt;
  label.row = 1;
  label.column = 3;
  label.normal_bg = k.message_bg;
  label.normal_fg = k.message_fg;
  std::array<DialogControl, PANEL_COUNT> fields{};
  for (int i = 0; i < lines; ++i) {
    DialogControl& c = fields[i];
    c.type = DC_TEXT;
    c.data.text = texts[i].data();
    c.row = static_cast<uint8_t>(2 + i);
    c.column = 3;
    c.capacity = COPY_TARGET_MAX;
    c.width = 63;
    c.normal_bg = k.message_bg;
    c.normal_fg = k.message_fg;
    c.edit_bg = k.edit_bg;
    c.edit_fg = k.message_fg;
    c.flags = EL_PRESELECT | EL_SHOW_SELECT;  // a new name is typed over the path
    c.leave = end_on_enter;
  }
  static const uint16_t kCodes[] = {EV_ENTER, EV_F10, EV_ESC};
  DialogControl buttons{};
  buttons.type = DC_BUTTONS;
  buttons.data.label = message_text(MSG_COPY_F10_TREE_CANCEL);
  buttons.extra.codes = kCodes;
  buttons.normal_bg = k.message_bg;
  buttons.normal_fg = k.message_fg;
  // The label, the lines and the buttons fill at most PANEL_COUNT + 2 slots, so at least one null
  // pointer remains after them; run_dialog is given no count.
  std::array<DialogControl*, PANEL_COUNT + 3> controls{};
  controls[0] = &label;
  for (int i = 0; i < lines; ++i) controls[1 + i] = &fields[i];
  controls[1 + lines] = &buttons;

  if (win_open(SAVE_WHOLE, &box) != 0) return -1;
  // The form gets its own spec, marked as already on screen, since box has been opened above. Both
  // must be placed again together on a redraw.
  WindowSpec shown = box;
  shown.flags = WF_ON_SCREEN;
  // Which panel each line comes from, in that panel's colour.
  auto draw_marks = [&] {
    win_fill(&box, lines + 2, 1, 0xC4, box.body_bg, box.body_fg, box.right - box.left - 1, 0);
    for (int i = 0; i < lines; ++i)
      win_fill(&box, 2 + i, 1, 0x04, panels[i]->window.body_bg, panels[i]->window.body_fg, 1, 0);
  };
  BoxRedraw redraw([&] {
    place(box);
    place(shown);
    win_redraw(&box);
    draw_marks();
  });
  int focus = 0;
  int result = -1;
  for (;;) {
    draw_marks();
    fields[focus].flags |= DC_FIRST;
    trace("copyg before getobj");
    int r = run_dialog(&shown, controls.data(), 0, place);
    trace("copyg after getobj");
    const int line = dialog_focus - 1;
    if (line < 0 || line >= lines) break;
    focus = line;
    if (r == 0 || r == -3) {
      std::snprintf(target, COPY_TARGET_MAX + 1, "%s", texts[line].data());
      result = static_cast<int>(std::strlen(target));
      break;
    }
    if (r == -1) break;
    if (r == EV_F10) {
      char chosen[DOS_PATH_BUF + 2];
      // Only a real pick replaces the text; otherwise what was typed stays. Either way the form
      // runs again with the focus on the same line.
      if (tree_pick(panels[line], chosen, sizeof chosen) == 1)
        std::snprintf(texts[line].data(), texts[line].size(), "%s", chosen);
    }
    // Other keys leave the form as it is.
  }
  win_close();
  return result;
}
