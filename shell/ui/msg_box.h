// The message box: every message, question and "working..." notice of the shell. Texts use '@'
// between lines (at most 8) and between button labels (at most 8, with their own padding).
#pragma once
#include <functional>

#include "screen.h"

// The two shared styles. In a style given to msg_box `fill_char` is the foreground of the
// button labels and of the prompt; the title colours mark the selected button.
extern WindowSpec alert_spec;  // white on red
extern WindowSpec plain_spec;  // black on grey
extern WindowSpec* const msg_styles[2];

// The standard texts, in this order: out of memory, I/O error, Yes/No, Yes/No/Cancel, Ok,
// Ok/Cancel.
enum { MSG_NO_MEMORY, MSG_IO_ERROR, MSG_YES_NO, MSG_YES_NO_CANCEL, MSG_OK, MSG_OK_CANCEL };
extern const char* const msg_texts[6];

// Puts both styles back to their defaults (callers change fields of them and may leave them so).
void msg_box_init();

enum : int {
  MB_EXPLODE = 0x01,  // open with the exploding effect (unless "Disable exploding windows")
  MB_ERROR = 0x02,    // title " Error "
  MB_NO_WAIT = 0x04,  // draw and leave the box open (without buttons)
  MB_INLINE = 0x08,   // the buttons alone on the last row of the style's own box, no text
  MB_HOST_TEXT = 0x10,  // the text is UTF-8 (it names a host name): its characters show as they are
};

// The index of the chosen button (0 = first), -1 for cancel; 0 when a box without buttons was
// dismissed. With MB_NO_WAIT and no buttons the box stays open for the caller's win_close: the
// result is then 0, or -1 when the box could not be opened (nothing to close).
// A null style means plain_spec; null or empty buttons means none. `first` is the button
// selected at the start (the default button). A style that places the box itself (top and
// left set) keeps that place at a new screen size unless `place` sets it again there.
int msg_box(const WindowSpec* style, const char* text, const char* buttons, int flags,
            int first = 0, const std::function<void(WindowSpec& style)>& place = {});
