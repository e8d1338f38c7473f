// The toolkit's one modal loop, shared by the widgets and the shell's modal screens. Each round
// the widget shows its state (the cursor, a highlighted button), one event is read with its
// mask and the state is taken down again; then a press or a held button goes to `mouse`, a key
// to `key`, and a key of unknown kind to neither (but to `host_char` when it is a typed
// character code page 866 has not). A handler answers MODAL_GO_ON to read on;
// anything else ends the loop with that answer.
#pragma once
#include <climits>
#include <functional>

#include "input.h"

constexpr int MODAL_GO_ON = INT_MIN;

struct Modal {
  int mask = 0;  // get_event's
  std::function<void()> show, hide;
  std::function<int(int got, EventRecord& ev)> mouse;  // got: EV_PRESS or EV_HELD
  std::function<int(EventRecord& ev)> key;
  std::function<int(char32_t typed)> host_char;
};

// Runs the loop; `ev` holds the last event read.
int run_modal(const Modal& m, EventRecord& ev);
