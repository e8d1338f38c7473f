// Keyboard and mouse input: one stream of events with EventCodes, the mouse pointer, the tune
// player.
#pragma once
#include <array>
#include <cstdint>

// EventCodes: characters 1-255; special keys 256 and up; modifiers add up.
enum : uint16_t {
  EV_F1 = 256, EV_F2, EV_F3, EV_F4, EV_F5, EV_F6, EV_F7, EV_F8, EV_F9, EV_F10,
  EV_ESC = 266, EV_UP, EV_DOWN, EV_LEFT, EV_RIGHT, EV_HOME, EV_END, EV_PGUP, EV_PGDN,
  EV_INS = 275, EV_DEL, EV_PLUS, EV_MINUS, EV_TAB, EV_BSP, EV_ENTER, EV_SYSRQ, EV_PRTSC,
  EV_F11 = 284, EV_F12, EV_FIVE, EV_SLASH, EV_STAR,
  EV_SHIFT = 512, EV_CTRL = 1024, EV_ALT = 2048,
};

// Kinds of a key event.
enum : uint16_t { KIND_UNKNOWN = 0, KIND_SPECIAL = 1, KIND_CHAR = 2, KIND_SPECIAL_CHAR = 3 };

struct EventRecord {
  uint16_t code;   // key: the EventCode; mouse: button (0 left, 1 right)
  uint16_t kind;   // key: KIND_*; mouse: press count (or button state on a repeat)
  uint16_t ch;     // key: the character (0 for grey keys); mouse: column
  uint16_t shift;  // key: shift state; mouse: row
  int column() const { return ch; }
  int row() const { return shift; }
};

// get_event results and mask bits.
enum { EV_KEY = 0, EV_PRESS = 1, EV_HELD = 2, EV_RELEASE = 3, EV_NONE = -1 };
enum : int {
  EM_KEEP_HELD = 0x02,
  EM_NO_POINTER = 0x04,
  EM_POLL = 0x08,
  EM_NO_CONTEXT = 0x10,
  EM_DRAG = 0x20,
  EM_NO_IDLE = 0x40,
  EM_RESTART_IDLE = 0x80,
};

int get_event(EventRecord* rec, int mask);
int push_event(const EventRecord* rec);
// Waits about `ms` milliseconds for the user to do something: true when nothing came; an
// event that came is put back for whoever reads next.
bool input_rests(unsigned ms);
// True when a key waits now (one put back included), looked for without waiting.
bool input_waiting();
// Takes the keys typed ahead without waiting (a long operation's check): true when Esc was
// among them. The others are dropped.
bool escape_typed_ahead();

// The scan-code table: low byte special-key index, high byte the unshifted upper-case character.
extern const std::array<uint16_t, 256> scan_table;
// Reads one key word from the keyboard into an event record (kind, code, character, shift).
void read_key_event(EventRecord* rec);

// Idle timer: after `seconds` without an event the callback runs (0 switches it off).
void set_idle_callback(int seconds, void (*callback)(uint32_t), uint32_t arg);
// The pc_millis time at which an idle timer started at `start_ticks` runs out.
uint64_t idle_due_ms(uint32_t start_ticks, int seconds);
// Context handler (help): called with index 0 or 1 when that hot key arrives and its enable
// pointer is set; a non-zero answer means the key was handled.
void set_context_handler(int (*handler)(int index), uint16_t hot0, uint16_t hot1);
void set_context_enable(int index, const void* enable);

// Mouse.
bool mouse_present();
void set_mouse_present(bool present);
void set_left_handed(bool on);
void show_pointer();
void hide_pointer();
// Hides the pointer however often it was shown; returns that count for show_pointer_again.
int hide_pointer_fully();
void show_pointer_again(int count);
void place_pointer(int row, int col);
struct MouseResult {
  int16_t ax, bx, cx, dx;
};
void call_mouse_driver(MouseResult* result, int function, int bx, int cx, int dx);

// Tunes: digits set the length factor, blank rests, '<' '>' change octave, C D E F G A B H notes
// with an optional '#'.
void play_tune(int octave, int unit_ms, const char* tune);
// The frequency of note number n (440 Hz at 10), whole hertz.
unsigned note_frequency(int n);
