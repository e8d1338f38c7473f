/*
 * Runs the virtual PC without a terminal, so a test can drive a program through it. One Headless
 * object is installed as the back end; the input helpers push keys and mouse events into the
 * shared machine state, and the screen helpers read the result from video page 0. Time is a
 * counter moved by sleep_ms and hl_advance_ms alone. The input, clock and hook helpers start a
 * default machine when none is running.
 */
#include "headless.h"

#include <cstdio>
#include <cstdlib>

#include "cp866.h"
#include "pc_machine.h"

namespace {

class Headless final : public PcBackend {
 public:
  int max = 50;
  uint64_t clock = 10'000;  // tick 0 means "not started" to the idle timer
  std::function<void()> idle;
  std::function<void()> poll;
  std::vector<std::pair<uint64_t, unsigned>> tones;
  long idle_spins = 0;

  // A key already queued ends the wait at once. While an idle hook is set the spins are not
  // counted, so the hook itself has to bring the input or the time the program waits for.
  void pump(int) override {
    if (!pc_state().keys.empty()) return;
    if (idle) {
      idle();
      return;
    }
    // A test that forgot to feed input would otherwise hang until CTest's timeout.
    if (++idle_spins > 2'000'000) {
      std::fprintf(stderr, "headless: the program waits for input that never comes\n");
      std::abort();
    }
  }
  void poll_input() override {
    if (poll) poll();
  }
  void present() override {}
  uint64_t now_ms() override { return clock; }
  void sleep_ms(unsigned ms) override { clock += ms; }
  void tone(unsigned hz) override { tones.emplace_back(clock, hz); }
  int max_rows() override { return max; }
  bool text_ok() override { return true; }
};

Headless* g_hl = nullptr;

Headless& hl() {
  if (!g_hl) headless_start();
  return *g_hl;
}

}  // namespace

void headless_start(int rows, int max_rows, bool mouse) {
  // Starting again discards the previous machine with its hooks, clock and tones, so a reference
  // obtained from hl_tones must not be kept across a start or stop.
  headless_stop();
  g_hl = new Headless;
  g_hl->max = max_rows;
  pc_install(g_hl, rows);
  pc_state().mouse.present = mouse;
}

void headless_stop() {
  if (!g_hl) return;
  // The back end is replaced before it is deleted, so that the machine is not left with a pointer
  // to a freed object.
  pc_install(nullptr, 25);
  delete g_hl;
  g_hl = nullptr;
}

void hl_key(uint16_t key_word, uint16_t shift) {
  hl();
  pc_state().keys.push_back({key_word, shift});
  // Fresh input restarts the count that leads to the abort in pump.
  g_hl->idle_spins = 0;
}

void hl_type(const std::string& text) {
  for (char c : text) hl_key(static_cast<uint8_t>(c), pc_state().live_shift);
}

void hl_type_char(char32_t c) {
  hl();
  const int b = cp866_from_unicode(c);
  const uint16_t word = b >= 0 ? static_cast<uint16_t>(b) : PC_KEY_HOST_CHAR;
  pc_state().keys.push_back({word, pc_state().live_shift, c});
  g_hl->idle_spins = 0;
}

void hl_shift(uint16_t shift) {
  hl();
  pc_state().live_shift = shift;
}

void hl_mouse_move(int row, int col) {
  hl();
  // The mouse works in units of 8 per cell, counted from 0: column 1 is x 0, column 80 is x 632.
  pc_state().mouse.move((col - 1) * 8, (row - 1) * 8);
}

void hl_mouse_button(int button, bool down) {
  hl();
  pc_state().mouse.button(button, down);
  g_hl->idle_spins = 0;
}

void hl_click(int row, int col, int button) {
  hl_mouse_move(row, col);
  hl_mouse_button(button, true);
  hl_mouse_button(button, false);
}

void hl_close_input() {
  hl();
  pc_state().input_closed = true;
}

void hl_advance_ms(uint64_t ms) { hl().clock += ms; }
uint64_t hl_now_ms() { return hl().clock; }
void hl_on_idle(std::function<void()> hook) { hl().idle = std::move(hook); }
void hl_on_poll(std::function<void()> hook) { hl().poll = std::move(hook); }

// A cell is two bytes, character then attribute. Row 2, column 3 is cell PC_COLS + 2, so its
// character is at twice that index. Row and column are not checked and must lie on the screen.
uint8_t hl_char(int row, int col) { return pc_video(0)[((row - 1) * PC_COLS + col - 1) * 2]; }
uint8_t hl_attr(int row, int col) { return pc_video(0)[((row - 1) * PC_COLS + col - 1) * 2 + 1]; }

std::string hl_text(int row, int col, int n) {
  std::string s;
  for (int c = col; c < col + n && c <= PC_COLS; ++c) s += static_cast<char>(hl_char(row, c));
  return s;
}

std::string hl_row(int row) {
  std::string s;
  // Trimming goes by the byte 32; a trailing byte 0 is kept, although its glyph is a space too.
  int last = PC_COLS;
  while (last > 0 && hl_char(row, last) == ' ') --last;
  for (int c = 1; c <= last; ++c) {
    const char32_t shown = pc_shown_char(0, row - 1, c - 1);
    if (shown != PC_WIDE_RIGHT) utf8_append(s, shown ? shown : cp866_glyph(hl_char(row, c)));
  }
  return s;
}

const std::vector<std::pair<uint64_t, unsigned>>& hl_tones() { return hl().tones; }

bool hl_pointer_visible() { return pc_state().mouse.pointer_visible(); }
