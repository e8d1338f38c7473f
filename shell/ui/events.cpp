// get_event: keyboard, mouse and pushed-back events in one stream, with the idle timer and the
// context handler.
#include "input.h"
#include "pc.h"
#include "ui_state.h"

namespace {

struct InputState {
  int kb_base = 0x10;
  bool mouse = false;
  bool left_handed = false;
  int shown = 0;
  int held_button = 0;
  bool button_held = false;
  bool repeat_started = false;
  uint32_t press_time = 0;
  uint32_t idle_start = 0;
  int idle_timeout = 0;
  void (*idle_callback)(uint32_t) = nullptr;
  uint32_t idle_arg = 0;
  int (*context)(int) = nullptr;
  uint16_t hot[2] = {};
  const void* enable[2] = {};
  EventRecord pushed[8] = {};
  int pushed_count = 0;
};
InputState g;

MouseResult driver(int function, int bx = 0, int cx = 0, int dx = 0) {
  MouseResult r{};
  call_mouse_driver(&r, function, bx, cx, dx);
  return r;
}

void fill_position(EventRecord* rec, int16_t x, int16_t y) {
  rec->ch = static_cast<uint16_t>((x + 8) / 8);
  rec->shift = static_cast<uint16_t>((y + 8) / 8);
}

void clear_counters() {
  for (int b = 0; b < 2; ++b) {
    driver(5, b);
    driver(6, b);
  }
}

bool follow_size() {
  if (!scr_follow_size()) return false;
  boxes_follow_size();
  return true;
}

bool button_down(int b) {
  MouseResult s = driver(3);
  return s.bx & (1 << b);
}

}  // namespace

uint64_t idle_due_ms(uint32_t start_ticks, int seconds) {
  // The first tick whose whole seconds since the start pass `seconds`, on the millisecond
  // clock the ticks come from (18.2 a second).
  const uint64_t ticks = start_ticks + (static_cast<uint64_t>(seconds + 1) * 182 + 9) / 10;
  return (ticks * 10000 + 181) / 182;
}

void input_reset() {
  g = InputState{};
  // The enhanced keyboard services are always there on this machine; the probe keeps its form.
  g.kb_base = 0x10;
}

int mouse_reset_for_ui() {
  MouseResult r = driver(0);
  if (r.ax != -1) return 0;
  driver(10, 0, 0xFFFF, 0x7700);
  g.mouse = true;
  return 1;
}

bool mouse_present() { return g.mouse; }
void set_mouse_present(bool present) { g.mouse = present; }
void set_left_handed(bool on) { g.left_handed = on; }

void call_mouse_driver(MouseResult* result, int function, int bx, int cx, int dx) {
  if (g.left_handed && (function == 5 || function == 6) && (bx == 0 || bx == 1)) bx ^= 1;
  MouseRegs r;
  r.ax = static_cast<int16_t>(function);
  r.bx = static_cast<int16_t>(bx);
  r.cx = static_cast<int16_t>(cx);
  r.dx = static_cast<int16_t>(dx);
  pc_mouse(r);
  if (g.left_handed && function == 3 && (r.bx == 1 || r.bx == 2)) r.bx ^= 3;
  *result = {r.ax, r.bx, r.cx, r.dx};
}

void show_pointer() {
  if (g.mouse && g.shown == 0) {
    driver(1);
    g.shown = 1;
  }
}

void hide_pointer() {
  if (g.mouse && g.shown == 1) {
    driver(2);
    g.shown = 0;
  }
}

int hide_pointer_fully() {
  int was = g.shown;
  hide_pointer();
  return was;
}

void show_pointer_again(int count) {
  if (count) show_pointer();
}

void place_pointer(int row, int col) { driver(4, 0, col * 8 - 4, row * 8 - 4); }

void set_idle_callback(int seconds, void (*callback)(uint32_t), uint32_t arg) {
  g.idle_timeout = seconds;
  g.idle_callback = callback;
  g.idle_arg = arg;
}

void set_context_handler(int (*handler)(int), uint16_t hot0, uint16_t hot1) {
  g.context = handler;
  g.hot[0] = hot0;
  g.hot[1] = hot1;
}

void set_context_enable(int index, const void* enable) {
  if (index == 0 || index == 1) g.enable[index] = enable;
}

int push_event(const EventRecord* rec) {
  if (g.pushed_count >= 8) return -1;
  g.pushed[g.pushed_count++] = *rec;
  return 0;
}

bool input_rests(unsigned ms) {
  // By the clock, not by a count of polls: an empty poll may itself wait a few milliseconds.
  const uint64_t start = pc_millis();
  for (;;) {
    EventRecord ev{};
    if (get_event(&ev, EM_POLL) != EV_NONE) {
      push_event(&ev);
      return false;
    }
    if (pc_input_closed()) return false;
    if (pc_millis() - start >= ms) return true;
    pc_delay_ms(1);
  }
}

bool input_waiting() { return g.pushed_count > 0 || pc_key_now(); }

int get_event(EventRecord* rec, int mask) {
  for (;;) {
    // A terminal that changed size: what is drawn from now on uses the new one, and the open
    // boxes are laid out again.
    if (follow_size() && (mask & EM_RESIZE)) return EV_NONE;
    // 1. The idle timer.
    if (g.idle_start == 0 || (mask & EM_RESTART_IDLE)) g.idle_start = pc_ticks();
    mask &= ~EM_RESTART_IDLE;
    // 2. The pointer shows while we wait.
    bool showed = false;
    if (g.mouse && !(mask & (EM_NO_POINTER | EM_POLL)) && g.shown == 0) {
      show_pointer();
      showed = true;
    }
    auto report = [&](int result) {
      if (result != EV_NONE) g.idle_start = pc_ticks();
      if (showed) hide_pointer();
      return result;
    };

    // 3. A held button: repeats, drag, release.
    if (!(mask & EM_KEEP_HELD)) g.button_held = false;
    if (g.button_held) {
      int b = g.held_button;
      MouseResult rel = driver(6, b);
      if (rel.bx == 0 && button_down(b)) {
        for (;;) {
          if (!button_down(b)) break;
          uint32_t since = pc_ticks() - g.press_time;
          if (!(mask & EM_DRAG) && since <= (g.repeat_started ? 1u : 8u)) {
            pc_key_waiting();  // lets time pass and the release arrive
            if (pc_input_closed()) break;
            continue;
          }
          if (mask & EM_DRAG) {
            // No delay, but the pointer's moves and the release must get in.
            pc_key_waiting();
            if (pc_input_closed() || !button_down(b)) break;
          }
          g.repeat_started = true;
          g.press_time = pc_ticks();
          MouseResult s = driver(3);
          rec->code = static_cast<uint16_t>(b);
          rec->kind = static_cast<uint16_t>(s.bx);
          fill_position(rec, s.cx, s.dx);
          return report(EV_HELD);
        }
      }
      g.button_held = false;
      if (mask & EM_DRAG) {
        rec->code = static_cast<uint16_t>(b);
        clear_counters();
        MouseResult s = driver(3);
        rec->kind = 0;
        fill_position(rec, s.cx, s.dx);
        return report(EV_RELEASE);
      }
    }

    bool is_key = false;
    // 4. Pushed-back events, newest first.
    if (g.pushed_count > 0) {
      *rec = g.pushed[--g.pushed_count];
      if (rec->code == 0 || rec->code == 1) return report(EV_PRESS);
      is_key = true;
    }

    // 5. Wait for a key, the idle timeout or a press.
    bool restart = false;
    while (!is_key) {
      // Only the idle timer changes anything by itself here: the wait sleeps until it is due.
      // A poll is the caller's loop, which says itself how long it may sleep.
      if (g.idle_timeout && !(mask & EM_NO_IDLE) && g.idle_callback)
        pc_wake_by(idle_due_ms(g.idle_start, g.idle_timeout));
      if (!(mask & EM_POLL)) pc_allow_sleep();
      if (pc_key_waiting()) {
        read_key_event(rec);
        is_key = true;
        break;
      }
      if (follow_size() && (mask & EM_RESIZE)) return report(EV_NONE);
      if (g.idle_timeout && !(mask & EM_NO_IDLE) && g.idle_callback) {
        uint32_t elapsed = (pc_ticks() - g.idle_start) * 10 / 182;
        if (elapsed > static_cast<uint32_t>(g.idle_timeout)) {
          if (showed) hide_pointer();
          int was = hide_pointer_fully();
          g.idle_callback(g.idle_arg);
          show_pointer_again(was);
          g.idle_start = 0;
          restart = true;
          break;
        }
      }
      if (g.mouse) {
        for (int b = 0; b < 2; ++b) {
          MouseResult p = driver(5, b);
          if (p.bx == 0) continue;
          driver(6, 0);
          driver(6, 1);
          rec->code = static_cast<uint16_t>(b);
          rec->kind = static_cast<uint16_t>(p.bx);
          fill_position(rec, p.cx, p.dx);
          g.press_time = pc_ticks();
          g.held_button = b;
          g.button_held = true;
          g.repeat_started = false;
          return report(EV_PRESS);
        }
      }
      if (mask & EM_POLL) {
        if (!g.mouse) {
          rec->code = 1;
        } else {
          MouseResult s = driver(3);
          rec->code = 0;
          rec->kind = static_cast<uint16_t>(s.bx);
          fill_position(rec, s.cx, s.dx);
        }
        return report(EV_NONE);
      }
      if (pc_input_closed()) {
        // Nothing will ever come: answer Esc so every wait unwinds.
        *rec = EventRecord{EV_ESC, KIND_SPECIAL, 0x1B, 0};
        is_key = true;
      }
    }
    if (restart) continue;

    // 8. The context handler's hot keys.
    if (!(mask & EM_NO_CONTEXT) && g.context) {
      int index = rec->code == g.hot[0] ? 0 : rec->code == g.hot[1] ? 1 : -1;
      if (index >= 0 && g.enable[index]) {
        if (showed) hide_pointer();
        int was = hide_pointer_fully();
        int handled = g.context(index);
        show_pointer_again(was);
        if (handled) {
          mask &= ~(EM_DRAG | EM_KEEP_HELD);
          continue;
        }
        if (showed && g.shown == 0) show_pointer();
      }
    }
    return report(EV_KEY);
  }
}

bool escape_typed_ahead() {
  bool escape = false;
  while (pc_key_ready()) {
    EventRecord ev{};
    if (get_event(&ev, EM_POLL | EM_NO_POINTER) == EV_KEY && ev.code == EV_ESC) escape = true;
  }
  return escape;
}
