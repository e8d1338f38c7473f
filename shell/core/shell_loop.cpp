#include "shell_loop.h"

#include "ask.h"
#include "messages.h"
#include "pc.h"
#include "settings.h"

void qx_wait_event(EventRecord* ev) {
  for (;;) {
    setup_pending_save();
    int got = get_event(ev, EM_POLL | EM_NO_IDLE);
    if (got != EV_NONE) return;
    if (settings.state & (ST_RUN_COMMAND | ST_QUIT | ST_RUN_QUEUE)) {
      // Idle work asked to leave the loop (a hook queued commands).
      ev->code = 0;
      ev->kind = KIND_UNKNOWN;
      return;
    }
    if (pc_input_closed()) {
      // Nobody is there any more: leave as if the user had quit.
      settings.state |= ST_QUIT;
      ev->code = 0;
      ev->kind = KIND_UNKNOWN;
      return;
    }
  }
}

void qx_action(EventRecord* ev) {
  if (ev->code == EV_F10 && ev->kind != KIND_UNKNOWN) {
    if (ask_confirm(message_text(1), message_text(2), message_text(3)) == 1)
      settings.state |= ST_QUIT;
  }
}

void qx_show_command() {}
