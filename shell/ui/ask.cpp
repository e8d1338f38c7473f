/*
 * Builds boxes in the message colours and asks the user short questions. Both text inputs go
 * through ask_with, which opens a box, runs the line editor on the caller's own buffer and closes
 * the box again. The button questions set their title on a copy of the shared alert style, so the
 * original stays unchanged, and turn the message box's button number into their own result.
 */
#include "ask.h"

#include <algorithm>
#include <string>

#include "edit_line.h"
#include "msg_box.h"
#include "ui_hooks.h"

WindowSpec plain_window(int frame_style, const char* title, uint8_t bg, uint8_t fg) {
  WindowSpec box{};
  box.frame_style = static_cast<int16_t>(frame_style);
  spec_set_title(box, title);
  box.body_bg = box.frame_bg = box.title_bg = bg;
  box.body_fg = box.frame_fg = box.title_fg = fg;
  box.fill_char = ' ';
  return box;
}

WindowSpec message_window(int frame_style, const char* title) {
  const UiColours k = ui_colours();
  WindowSpec box = plain_window(frame_style, title, k.message_bg, k.message_fg);
  box.flags = WF_SHADOW;
  return box;
}

namespace {

int ask_with(const char* title, const char* prompt, char* text, size_t size, uint16_t flags) {
  if (!text || size == 0) return -1;
  UiColours k = ui_colours();
  WindowSpec box = message_window(FRAME_DOUBLE, title);
  // Worked out from the screen size each time, so the redraw callback can place the box anew.
  auto place = [&] {
    box.top = box_coord(screen_info.rows / 2 - 3);
    box.bottom = box_coord(screen_info.rows / 2);
    box.left = 5;
    box.right = box_coord(screen_info.columns - 8);
  };
  place();
  bool opened = win_open(SAVE_WHOLE, &box) == 0;
  win_text_own(&box, 1, 2, prompt, 0);
  // One byte stays free for the terminator: a size of 65 allows 64 characters, a size of 10 allows
  // 9.
  EditLine line{text, static_cast<uint16_t>(std::min<size_t>(64, size - 1)),
                static_cast<uint16_t>(box.top + 2), 7, 71, k.edit_bg, k.message_fg,
                flags};
  if (!k.color_scheme) std::swap(line.bg, line.fg);
  BoxRedraw redraw([&] {
    // If the box did not open, editing still goes on, but there is nothing to redraw or close.
    if (!opened) return;
    place();
    win_redraw(&box);
    win_text_own(&box, 1, 2, prompt, 0);
    line.row = static_cast<uint16_t>(box.top + 2);
  });
  int r = edit_line(&line, nullptr);
  if (opened) win_close();
  // Only -1 passes through as a cancel; other negative results count as an empty answer.
  return r >= 0 ? r : r == -1 ? -1 : 0;
}

}  // namespace

int ask_line(const char* title, const char* prompt, char* text, size_t size) {
  return ask_with(title, prompt, text, size, EL_PRESELECT | EL_STAY);
}

int ask_secret(const char* title, const char* prompt, char* text, size_t size) {
  // Emptied first, so no earlier content shows up as a row of stars.
  if (text && size) text[0] = 0;
  return ask_with(title, prompt, text, size, EL_STAY | EL_MASK);
}

int ask_confirm(const char* title, const char* text, const char* buttons, int flags) {
  WindowSpec style = alert_spec;
  spec_set_title(style, title);
  return msg_box(&style, text, buttons, MB_EXPLODE | flags) == 0 ? 1 : 0;
}

// The catalogue's number of the three buttons; the catalogue lies above this layer, so its
// names do not reach here.
constexpr int kDeleteAllCancel = 99;

int ask_delete(const char* title, const char* line1, const char* line2, const char* line3, int flags) {
  // A null line becomes an empty one, which keeps the other lines on their rows.
  std::string text = std::string(line1 ? line1 : "") + "@" + (line2 ? line2 : "") + "@" +
                     (line3 ? line3 : "");
  WindowSpec style = alert_spec;
  spec_set_title(style, title);
  int r = msg_box(&style, text.c_str(), ui_message(kDeleteAllCancel, " Delete @ All @ Cancel "),
                  MB_EXPLODE | flags);
  return r == 0 ? 1 : r == 1 ? 2 : 0;
}
