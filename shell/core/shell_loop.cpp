#include "shell_loop.h"

#include "key_table.h"
#include "messages.h"
#include "pc.h"
#include "settings.h"
#include "trace.h"

// The panels are drawn here once they exist; until then the user's screen shows.
void qx_drawall() {}

void qx_wait_event(EventRecord* ev) {
  for (;;) {
    setup_pending_save();
    int got = get_event(ev, EM_POLL | EM_NO_IDLE);
    if (got != EV_NONE) {
      settings.event.type = got == EV_KEY ? EVENT_KEY : EVENT_MOUSE;
      return;
    }
    if (settings.state & (ST_RUN_COMMAND | ST_QUIT | ST_RUN_QUEUE)) {
      // Idle work asked to leave the loop (a hook queued commands).
      settings.event.type = EVENT_HANDLED;
      ev->code = 0;
      ev->kind = KIND_UNKNOWN;
      return;
    }
    if (pc_input_closed()) {
      // Nobody is there any more: leave as if the user had quit.
      settings.state |= ST_QUIT;
      settings.event.type = EVENT_HANDLED;
      ev->code = 0;
      ev->kind = KIND_UNKNOWN;
      return;
    }
  }
}

void qx_action(EventRecord* ev) {
  trace("qx_action");
  settings.event.code = ev->code;
  settings.event.kind = ev->kind;
  if (settings.event.type == EVENT_KEY) key_dispatch();
}

void qx_show_command() {}
