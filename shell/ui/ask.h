// The shell's small questions: a one-line input, a question with buttons, the deletion
// question; a status line for long walks and a notice that stays while work goes on.
#pragma once
#include <cstddef>

#include "screen.h"

// A box in one colour pair, frame, title and body alike, with a blank fill; the caller places it.
WindowSpec plain_window(int frame_style, const char* title, uint8_t bg, uint8_t fg);
// The same in the standard message colours, with a shadow.
WindowSpec message_window(int frame_style, const char* title);

// A double-framed input box with `prompt` over a 64-character input line holding `text`
// (preselected: the first typed character replaces it). `text` has room for `size` bytes.
// Enter: the length of the text (so 0 for an empty one); Esc: -1.
int ask_line(const char* title, const char* prompt, char* text, size_t size = 65);
// The same for a secret: an empty line whose characters show as '*'.
int ask_secret(const char* title, const char* prompt, char* text, size_t size = 65);
// Lines and buttons separated by '@'; 1 when the first button was chosen, else 0.
// `flags` may add MB_HOST_TEXT: the texts are UTF-8.
int ask_confirm(const char* title, const char* text, const char* buttons, int flags = 0);
// The three lines with Delete, All and Cancel: 1 Delete, 2 All, 0 Cancel or Esc.
int ask_delete(const char* title, const char* line1, const char* line2, const char* line3,
               int flags = 0);

enum { STATUS_CLOSE = 0, STATUS_OPEN = 1, STATUS_SHOW = 2 };
// The centred one-line status window: open it, show a text centred on its row, close it.
void status_window(int operation, const char* text);
// A message box without buttons that stays open; the caller closes it with win_close. 0, or
// -1 when no box could be opened (then there is nothing to close).
int show_notice(const char* text);
