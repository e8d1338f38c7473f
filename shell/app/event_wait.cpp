#include "event_wait.h"

#include "blanker.h"
#include "dir_hooks.h"
#include "dos.h"
#include "help_setup.h"
#include "input.h"
#include "key_table.h"
#include "lock.h"
#include "messages.h"
#include "msg_box.h"
#include "panel.h"
#include "panel_wiring.h"
#include "panels.h"
#include "screen_draw.h"
#include "pc.h"
#include "screen.h"
#include "settings.h"
#include "shell_loop.h"

namespace {

// The clock: fixed cells of row 1, refreshed about once a second while the wait runs.
struct Clock {
  bool running = false;
  bool clock24 = true;
  int shown = -1;

  void start() {
    running = settings.options & OPT_CLOCK;
    clock24 = panel_country.clock24;  // read once per pass, not at every key
    shown = -1;
    tick();
  }
  void tick() {
    if (!running) return;
    DosNow now = dos_now();
    if (now.second == shown) return;
    shown = now.second;
    char text[7];
    clock_text(now.hour, now.minute, now.second, clock24, text);
    // In the top right corner, whatever the width.
    scr_text(1, screen_info.columns - (clock24 ? 4 : 5), text, settings.bar_colours[BAR_CLOCK_BG],
             settings.bar_colours[BAR_CLOCK_FG], 0);
  }
  // The wait may sleep until the next second at most: the colon blinks every second.
  void arm() const {
    if (running) pc_wake_by(pc_millis_at_next_second());
  }
};

// The glyph drawn over a scroll edge, with the cell it covers.
struct Glyph {
  int row = 0, col = 0;
  uint8_t ch = 0, attr = 0;
  bool drawn = false;

  void take_off() {
    if (!drawn) return;
    if (uint8_t* c = scr_cell(row, col)) {
      c[0] = ch;
      c[1] = attr;
    }
    drawn = false;
    settings.pointer_glyph = 0;
  }
  void follow(int r, int c) {
    if (drawn && (r != row || c != col)) take_off();
    uint8_t g = pointer_glyph_at(r, c);
    if (!g || drawn) return;
    uint8_t* cell = scr_cell(r, c);
    if (!cell) return;
    hide_pointer();
    row = r;
    col = c;
    ch = cell[0];
    attr = cell[1];
    cell[0] = g;
    cell[1] = static_cast<uint8_t>((attr & 0xF0) | 8);
    drawn = true;
    settings.pointer_glyph = g;
    show_pointer();
  }
};
Glyph g_glyph;
bool g_in_corner = false;

void update_keybar() {
  int set = keybar_set_for(pc_shift_flags());
  if (set == keybar_set) return;
  keybar_set = set;
  settings.state |= ST_REDRAW_KEYBAR;
  qx_drawkeyb();
}

void first_wait_of_pass() {
  help_prepare();
  MouseResult r{};
  call_mouse_driver(&r, 0, 0, 0, 0);
  set_mouse_present(r.ax == -1);
  if (settings.event.mouse_col == 0) settings.event.mouse_row = 0;
  if (mouse_present() && settings.event.mouse_col)
    place_pointer(settings.event.mouse_row, settings.event.mouse_col);
  settings.state &= ~ST_RETURNED;
  settings.pointer_glyph = 0;
}

// Steps 1-10 of the inner wait; the event read goes into ev.
int inner_wait(EventRecord& ev, Clock& clock) {
  // A hook batch file queued ends the wait before anything else; the notice of a program left
  // resident waits for the next one.
  if (directory_hooks()) return EV_NONE;
  bool tsr = settings.state & ST_TSR_LEFT;
  settings.state &= ~ST_TSR_LEFT;
  if (settings.state & ST_RETURNED) first_wait_of_pass();
  settings.state &= ~ST_CLEARED_BY_WAIT;
  if (tsr)
    msg_box(&plain_spec, message_text(MSG_LAST_PROGRAMM_STAYED_TSR), message_text(MSG_OK_BUTTON),
            0);
  // A lock left by an earlier run (or a killed one) holds again.
  if (settings.lock_password[0]) lock_computer(true);
  show_pointer();
  setup_pending_save();
  int mask = EM_POLL | EM_RESTART_IDLE;
  int got;
  for (;;) {
    // Nothing else changes the screen by itself: the wait sleeps until input or the clock.
    clock.arm();
    pc_allow_sleep();
    got = get_event(&ev, mask);
    pc_allow_sleep(false);
    if (got != EV_NONE) break;
    if (pc_input_closed()) {
      settings.state |= ST_QUIT;
      break;
    }
    if (settings.state & (ST_RUN_COMMAND | ST_QUIT | ST_RUN_QUEUE)) break;
    if (pc_resized()) {
      // The terminal changed size: everything is laid out and drawn anew.
      screen_size_changed();
      break;
    }
    mask = EM_POLL;
    clock.tick();
    update_keybar();
    if (mouse_present() && (settings.options & OPT_PANELS_ON)) {
      settings.event.mouse_x = ev.ch;
      settings.event.mouse_y = ev.shift;
      // The top right corner blanks the screen once each time the pointer gets there.
      if (ev.shift == 1 && ev.ch >= screen_info.columns) {
        if (!g_in_corner) {
          hide_pointer();
          g_glyph.take_off();
          screen_blanker(static_cast<uint32_t>(blanker_message()));
          show_pointer();
          g_in_corner = true;
          continue;
        }
      } else {
        g_in_corner = false;
      }
      if (ev.ch >= screen_info.columns) mask |= EM_NO_IDLE | EM_RESTART_IDLE;
      g_glyph.follow(ev.shift, ev.ch);
    }
  }
  hide_pointer();
  g_glyph.take_off();
  return got;
}

}  // namespace

int keybar_set_for(uint16_t shift) {
  int set = KEYS_PLAIN;
  if (shift & KB_ALT) set = KEYS_ALT;
  if (shift & KB_CTRL) set = KEYS_CTRL;
  if (shift & KB_LSHIFT) set = KEYS_SHIFT;
  return set;
}

void clock_text(int hour, int minute, int second, bool clock24, char out[7]) {
  int h = clock24 ? hour : (hour % 12 == 0 ? 12 : hour % 12);
  out[0] = static_cast<char>('0' + h / 10 % 10);
  out[1] = static_cast<char>('0' + h % 10);
  out[2] = (second & 1) ? ' ' : ':';
  out[3] = static_cast<char>('0' + minute / 10 % 10);
  out[4] = static_cast<char>('0' + minute % 10);
  out[5] = clock24 ? 0 : (hour < 12 ? 'a' : 'p');
  out[6] = 0;
}

uint8_t pointer_glyph_at(int row, int col) {
  uint8_t glyph = 0;
  Panel* active = active_panel();
  for (Panel* p : ring_order()) {
    const WindowSpec& w = p->window;
    if ((p->flags & PF_ON) && row > w.top && row < w.bottom && col > w.left && col < w.right) {
      uint8_t g = 0;
      if (p->flags & PF_FILE_LIST) {
        if (row == w.top + 1) g = 24;
        else if ((settings.options & OPT_MINI_STATUS) && row >= w.bottom - 2) g = 25;
      }
      if (g) glyph = g;
    }
    if (p == active) break;
  }
  return glyph;
}

void clock_show() {
  Clock clock;
  clock.start();
}

void event_wait() {
  cur_shape(settings.options & OPT_OVERTYPE ? CUR_BLOCK : CUR_UNDERLINE);
  Clock clock;
  clock.start();
  EventRecord ev{};
  int got = inner_wait(ev, clock);
  BlockEvent& e = settings.event;
  if (got == EV_KEY) {
    e.type = EVENT_KEY;
    e.code = ev.code;
    e.kind = ev.kind;
  } else if (got == EV_PRESS || got == EV_HELD || got == EV_RELEASE) {
    e.type = EVENT_MOUSE;
    e.code = ev.code;
    e.kind = ev.kind;
    e.mouse_x = ev.ch;
    e.mouse_y = ev.shift;
  } else {
    e.type = EVENT_HANDLED;
  }
  if (settings.options & OPT_KEEP_CURSOR) settings.options &= ~OPT_KEEP_CURSOR;
  else cur_shape(CUR_HIDDEN);
  e.mouse_col = e.mouse_x;
  e.mouse_row = e.mouse_y;
}
