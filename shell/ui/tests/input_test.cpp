#include "ui_fixture.h"

namespace {

EventRecord key(uint16_t word, uint16_t shift = 0) {
  hl_key(word, shift);
  EventRecord r{};
  EXPECT_EQ(get_event(&r, EM_NO_IDLE), EV_KEY);
  return r;
}

}  // namespace

TEST_F(UiTest, KeyWordsBecomeEventCodes) {
  struct Case {
    uint16_t word, shift;
    uint16_t code, kind;
    const char* what;
  } cases[] = {
      {0x1E61, 0, 'a', KIND_CHAR, "a"},
      {0x1E41, KB_LSHIFT, 'A', KIND_CHAR, "Shift+a is a character without modifiers"},
      {0x1E01, KB_CTRL, 1089, KIND_SPECIAL, "Ctrl+A"},
      {0x1E00, KB_ALT, 2113, KIND_SPECIAL, "Alt+A"},
      {0x2C00, KB_ALT, 2138, KIND_SPECIAL, "Alt+Z"},
      {0x7800, KB_ALT, 2097, KIND_SPECIAL, "Alt+1"},
      {0x1C0D, 0, 281, KIND_SPECIAL, "Enter"},
      {0x1C0A, KB_CTRL, 1305, KIND_SPECIAL, "Ctrl+Enter"},
      {0x240A, KB_CTRL, 1098, KIND_SPECIAL, "Ctrl+J"},
      {0xE00D, 0, 281, KIND_SPECIAL, "keypad Enter"},
      {0x011B, 0, 266, KIND_SPECIAL, "Esc"},
      {0x0E08, 0, 280, KIND_SPECIAL, "Backspace"},
      {0x0F09, 0, 279, KIND_SPECIAL, "Tab"},
      {0x0F00, KB_LSHIFT, 791, KIND_SPECIAL, "Shift+Tab"},
      {0x3B00, 0, 256, KIND_SPECIAL, "F1"},
      {0x5400, KB_RSHIFT, 768, KIND_SPECIAL, "Shift+F1"},
      {0x5E00, KB_CTRL | KB_LSHIFT, 1792, KIND_SPECIAL, "Ctrl+Shift+F1"},
      {0x8600, 0, 285, KIND_SPECIAL, "F12"},
      {0x8C00, KB_ALT, 285 + 2048, KIND_SPECIAL, "Alt+F12"},
      {0x4E2B, 0, 277, KIND_SPECIAL_CHAR, "grey + without NumLock"},
      {0x4E2B, KB_NUMLOCK, '+', KIND_CHAR, "grey + with NumLock"},
      {0x4A2D, 0, 278, KIND_SPECIAL_CHAR, "grey -"},
      {0x372A, 0, 288, KIND_SPECIAL_CHAR, "grey *"},
      {0xE02F, 0, 287, KIND_SPECIAL_CHAR, "grey /"},
      {0x4838, KB_NUMLOCK, '8', KIND_CHAR, "keypad 8 with NumLock"},
      {0x4800, 0, 267, KIND_SPECIAL, "keypad 8 without NumLock"},
      {0x4838, KB_LSHIFT, 779, KIND_SPECIAL_CHAR, "Shift+keypad 8 without NumLock"},
      {0x48E0, KB_LSHIFT, 779, KIND_SPECIAL, "Shift+grey Up"},
      {0x4C00, 0, 286, KIND_SPECIAL, "keypad 5"},
      {0x8DE0, KB_CTRL, 267 + 1024, KIND_SPECIAL, "Ctrl+grey Up"},
      {0x0061, 0, 'a', KIND_CHAR, "scan code 0: an Alt+keypad character"},
      {0x00A0, 0, 0xA0, KIND_CHAR, "Cyrillic a"},
      {0xFF00, 0, 0, KIND_UNKNOWN, "a scan code without an entry"},
  };
  for (const Case& c : cases) {
    EventRecord r = key(c.word, c.shift);
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_EQ(r.kind, c.kind) << c.what;
    EXPECT_EQ(r.shift, c.shift) << c.what;
  }
  EXPECT_EQ(key(0x48E0).ch, 0);  // the grey-key prefix is not a character
}

TEST_F(UiTest, PushBackHoldsEightNewestFirst) {
  for (int i = 0; i < 8; ++i) {
    EventRecord r{static_cast<uint16_t>('a' + i), KIND_CHAR, static_cast<uint16_t>('a' + i), 0};
    EXPECT_EQ(push_event(&r), 0);
  }
  EventRecord ninth{'z', KIND_CHAR, 'z', 0};
  EXPECT_EQ(push_event(&ninth), -1);
  hl_key(0x1E61);  // a key on the keyboard waits behind the pushed events
  EventRecord r{};
  for (int i = 7; i >= 0; --i) {
    EXPECT_EQ(get_event(&r, 0), EV_KEY);
    EXPECT_EQ(r.code, 'a' + i);
  }
  EXPECT_EQ(get_event(&r, 0), EV_KEY);
  EXPECT_EQ(r.ch, 'a');
  // A pushed record with word 0 of 0 or 1 is a mouse press.
  EventRecord press{1, 1, 10, 5};
  push_event(&press);
  EXPECT_EQ(get_event(&r, 0), EV_PRESS);
  EXPECT_EQ(r.column(), 10);
}

TEST_F(UiTest, PollReportsNothingWithThePointerPosition) {
  hl_mouse_move(7, 12);
  EventRecord r{};
  EXPECT_EQ(get_event(&r, EM_POLL), EV_NONE);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.row(), 7);
  EXPECT_EQ(r.column(), 12);
  set_mouse_present(false);
  EXPECT_EQ(get_event(&r, EM_POLL), EV_NONE);
  EXPECT_EQ(r.code, 1);
}

TEST_F(UiTest, HeldButtonRepeatsAfterEightTicksThenEveryTick) {
  hl_on_idle([] { hl_advance_ms(5); });
  hl_mouse_move(3, 4);
  hl_mouse_button(0, true);
  EventRecord r{};
  EXPECT_EQ(get_event(&r, EM_KEEP_HELD), EV_PRESS);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.row(), 3);
  EXPECT_EQ(r.column(), 4);
  uint32_t pressed = pc_ticks();
  EXPECT_EQ(get_event(&r, EM_KEEP_HELD), EV_HELD);
  EXPECT_EQ(pc_ticks() - pressed, 9u);  // more than 8 ticks
  uint32_t first = pc_ticks();
  EXPECT_EQ(get_event(&r, EM_KEEP_HELD), EV_HELD);
  EXPECT_EQ(pc_ticks() - first, 2u);  // more than 1 tick
  hl_mouse_button(0, false);
  hl_key(0x1E61);
  EXPECT_EQ(get_event(&r, EM_KEEP_HELD), EV_KEY);
}

TEST_F(UiTest, PressWithoutKeepIsReportedOnce) {
  hl_click(5, 5);
  EventRecord r{};
  EXPECT_EQ(get_event(&r, 0), EV_PRESS);
  EXPECT_EQ(get_event(&r, EM_POLL), EV_NONE);
}

TEST_F(UiTest, DragReportsAtOnceAndThenTheRelease) {
  hl_mouse_move(2, 2);
  hl_mouse_button(1, true);
  EventRecord r{};
  EXPECT_EQ(get_event(&r, EM_DRAG | EM_KEEP_HELD), EV_PRESS);
  EXPECT_EQ(r.code, 1);
  hl_mouse_move(2, 9);
  uint64_t t = hl_now_ms();
  EXPECT_EQ(get_event(&r, EM_DRAG | EM_KEEP_HELD), EV_HELD);
  EXPECT_EQ(hl_now_ms(), t);  // no repeat delay
  EXPECT_EQ(r.column(), 9);
  hl_mouse_move(3, 9);
  hl_mouse_button(1, false);
  EXPECT_EQ(get_event(&r, EM_DRAG | EM_KEEP_HELD), EV_RELEASE);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.row(), 3);
  EXPECT_EQ(get_event(&r, EM_POLL | EM_DRAG | EM_KEEP_HELD), EV_NONE);
}

TEST_F(UiTest, LeftHandedSwapsButtons) {
  set_left_handed(true);
  hl_click(4, 4, 0);
  EventRecord r{};
  EXPECT_EQ(get_event(&r, 0), EV_PRESS);
  EXPECT_EQ(r.code, 1);  // the physical left button acts as the right one
  hl_mouse_button(1, true);
  MouseResult m{};
  call_mouse_driver(&m, 3, 0, 0, 0);
  EXPECT_EQ(m.bx, 1);
  set_left_handed(false);
}

namespace {
int g_idle_calls = 0;
void count_idle(uint32_t arg) { g_idle_calls += static_cast<int>(arg); }
}  // namespace

TEST_F(UiTest, IdleCallbackAfterTheTimeout) {
  g_idle_calls = 0;
  set_idle_callback(60, count_idle, 1);
  EventRecord r{};
  get_event(&r, EM_POLL | EM_RESTART_IDLE);
  hl_advance_ms(60'000);
  EXPECT_EQ(get_event(&r, EM_POLL), EV_NONE);
  EXPECT_EQ(g_idle_calls, 0);  // exactly 60 seconds is not more than 60
  hl_advance_ms(1'100);
  // The callback runs, the wait starts over and, polling, reports nothing.
  EXPECT_EQ(get_event(&r, EM_POLL), EV_NONE);
  EXPECT_EQ(g_idle_calls, 1);
  hl_advance_ms(61'000);
  EXPECT_EQ(get_event(&r, EM_POLL | EM_NO_IDLE), EV_NONE);
  EXPECT_EQ(g_idle_calls, 1);
  hl_key(0x1E61);
  EXPECT_EQ(get_event(&r, 0), EV_KEY);  // a key restarts the timer
  hl_advance_ms(30'000);
  EXPECT_EQ(get_event(&r, EM_POLL), EV_NONE);
  EXPECT_EQ(g_idle_calls, 1);
  set_idle_callback(0, nullptr, 0);
}

// The wait sleeps until the idle timer's due time: at it the timer has run out, just before
// it not yet, whatever the start tick.
TEST_F(UiTest, IdleDueTimeIsTheFirstMillisecondTheTimerHasRunOut) {
  for (uint32_t start : {1u, 182u, 12345u, 999'999u})
    for (int seconds : {1, 5, 60, 600}) {
      const uint64_t due = idle_due_ms(start, seconds);
      auto ran_out = [&](uint64_t ms) {
        const uint32_t ticks = static_cast<uint32_t>(ms * 182 / 10000);
        return (ticks - start) * 10 / 182 > static_cast<uint32_t>(seconds);
      };
      EXPECT_TRUE(ran_out(due)) << start << " " << seconds;
      EXPECT_FALSE(ran_out(due - 1)) << start << " " << seconds;
    }
}

namespace {
int g_help_index = -1;
int help_handler(int index) {
  g_help_index = index;
  return 1;
}
}  // namespace

TEST_F(UiTest, ContextHandlerTakesItsHotKeys) {
  static const int enabled = 1;
  set_context_handler(help_handler, EV_F1, EV_F1 + EV_SHIFT);
  set_context_enable(0, &enabled);
  hl_key(0x3B00);  // F1: handled
  hl_key(0x1E61);
  EventRecord r{};
  EXPECT_EQ(get_event(&r, 0), EV_KEY);
  EXPECT_EQ(g_help_index, 0);
  EXPECT_EQ(r.code, 'a');
  g_help_index = -1;
  hl_key(0x5400, KB_LSHIFT);  // Shift+F1: its enable pointer is null
  EXPECT_EQ(get_event(&r, 0), EV_KEY);
  EXPECT_EQ(r.code, 768);
  EXPECT_EQ(g_help_index, -1);
  hl_key(0x3B00);
  EXPECT_EQ(get_event(&r, EM_NO_CONTEXT), EV_KEY);
  EXPECT_EQ(r.code, EV_F1);
  set_context_handler(nullptr, 0, 0);
}

TEST_F(UiTest, PointerShowsWhileWaiting) {
  hl_on_idle([] {
    EXPECT_TRUE(hl_pointer_visible());
    hl_key(0x1E61);
  });
  EventRecord r{};
  EXPECT_EQ(get_event(&r, 0), EV_KEY);
  EXPECT_FALSE(hl_pointer_visible());
  place_pointer(3, 5);
  MouseResult m{};
  call_mouse_driver(&m, 3, 0, 0, 0);
  EXPECT_EQ(m.cx, 36);
  EXPECT_EQ(m.dx, 20);
}

TEST_F(UiTest, TunesSoundForTheirDurations) {
  EXPECT_EQ(note_frequency(10), 440u);
  EXPECT_EQ(note_frequency(22), 862u);  // 440/416 per step: an octave comes out a little flat
  EXPECT_EQ(note_frequency(9), 416u);
  EXPECT_LT(note_frequency(-2), note_frequency(-1));
  uint64_t t0 = hl_now_ms();
  play_tune(0, 100, "A2E D#");
  const auto& tones = hl_tones();
  ASSERT_EQ(tones.size(), 6u);
  EXPECT_EQ(tones[0].first, t0);
  EXPECT_EQ(tones[1].first, t0 + 100);
  EXPECT_EQ(tones[1].second, 0u);
  EXPECT_EQ(tones[3].first, t0 + 300);  // factor 2
  EXPECT_EQ(tones[4].first, t0 + 500);  // the rest keeps the factor
  EXPECT_EQ(hl_now_ms(), t0 + 700);
  EXPECT_LT(tones[4].second, tones[2].second);  // D# lies below E
  EXPECT_GT(tones[4].second, 0u);
}
