#include "modal.h"

#include "pc.h"
#include "screen.h"

int run_modal(const Modal& m, EventRecord& ev) {
  for (;;) {
    if (m.show) m.show();
    const unsigned size = scr_size_changes();
    const int got = get_event(&ev, m.mask | EM_RESIZE);
    if (m.hide) m.hide();
    // At a new size the boxes were drawn again: the widget shows its state on them anew.
    if (got == EV_NONE && scr_size_changes() != size) continue;
    int answer = MODAL_GO_ON;
    if (got == EV_PRESS || got == EV_HELD) {
      if (m.mouse) answer = m.mouse(got, ev);
    } else if (ev.kind != KIND_UNKNOWN && m.key) {
      answer = m.key(ev);
    } else if (m.host_char && pc_key_char()) {
      answer = m.host_char(pc_key_char());
    }
    if (answer != MODAL_GO_ON) return answer;
  }
}
