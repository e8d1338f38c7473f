#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>

#include "host_text.h"
#include "pc_machine.h"
#include "timescale.h"

namespace {

PcState g_state;

// Without a back end the machine is an inert 80x25 screen; nothing waits or sounds.
class NullBackend final : public PcBackend {
 public:
  void pump(int) override {}
  void present() override {}
  uint64_t now_ms() override { return clock_; }
  void sleep_ms(unsigned ms) override { clock_ += ms; }
  void tone(unsigned) override {}
  int max_rows() override { return 25; }
  bool text_ok() override { return true; }

 private:
  uint64_t clock_ = 0;
};
NullBackend g_null;

PcBackend& be() { return g_state.backend ? *g_state.backend : g_null; }

// The first cell of a page: video memory and the character plane are indexed alike.
size_t page_cell(int page) {
  if (page < 0 || page >= PC_PAGES) page = 0;
  return static_cast<size_t>(page) * PC_PAGE_CELLS;
}

void clear_page(int page) {
  uint8_t* p = pc_video(page);
  for (int i = 0; i < PC_PAGE_BYTES; i += 2) {
    p[i] = ' ';
    p[i + 1] = 0x07;
  }
  std::fill_n(g_state.chars.begin() + static_cast<std::ptrdiff_t>(page_cell(page)), PC_PAGE_CELLS, 0u);
}

// The plane index of a cell pointer, or -1 outside video memory.
std::ptrdiff_t cell_index(const uint8_t* cell) {
  const uint8_t* base = g_state.video.data();
  if (cell < base || cell >= base + g_state.video.size()) return -1;
  return (cell - base) / 2;
}

constexpr uint32_t kCharMask = 0x1FFFFF;

// The character recorded for a cell while its byte is still the one it was written with.
char32_t live_char(size_t index) {
  const uint32_t v = g_state.chars[index];
  if (!(v & kCharMask) || (v >> 24) != g_state.video[index * 2]) return 0;
  return v & kCharMask;
}

}  // namespace

PcState& pc_state() { return g_state; }

void pc_install(PcBackend* backend, int rows) {
  PcState& s = g_state;
  s.backend = backend;
  s.keys.clear();
  s.live_shift = s.read_shift = 0;
  s.read_shift_valid = false;
  s.resized = s.input_closed = false;
  s.bios = PcVideo{};
  s.bios.rows = static_cast<uint16_t>(rows);
  s.bios.page_size = static_cast<uint16_t>(rows * PC_COLS * 2);
  for (int p = 0; p < PC_PAGES; ++p) clear_page(p);
  s.mouse = MouseDriver{};
  s.mouse.reset(rows);
}

uint8_t* pc_video(int page) { return g_state.video.data() + page_cell(page) * 2; }

void pc_put_char(uint8_t* cell, uint8_t byte, char32_t ch) {
  const std::ptrdiff_t i = cell_index(cell);
  cell[0] = byte;
  if (i >= 0) g_state.chars[static_cast<size_t>(i)] = ch ? (ch & kCharMask) | uint32_t{byte} << 24 : 0;
}

char32_t pc_shown_char(int page, int row, int col) {
  if (row < 0 || row >= PC_MAX_ROWS || col < 0 || col >= PC_COLS) return 0;
  const size_t i = page_cell(page) + static_cast<size_t>(row * PC_COLS + col);
  const char32_t c = live_char(i);
  // A wide character shows only with both its halves in place.
  if (c == PC_WIDE_RIGHT) {
    const char32_t left = col > 0 ? live_char(i - 1) : 0;
    return left && left != PC_WIDE_RIGHT && host_char_cells(left) == 2 ? c : 0;
  }
  if (c && host_char_cells(c) == 2) return col + 1 < PC_COLS && live_char(i + 1) == PC_WIDE_RIGHT ? c : 0;
  return c;
}

void pc_move_chars(uint8_t* to, const uint8_t* from, int cells) {
  const std::ptrdiff_t t = cell_index(to), f = cell_index(from);
  if (t < 0 || f < 0 || cells <= 0) return;
  std::memmove(&g_state.chars[static_cast<size_t>(t)], &g_state.chars[static_cast<size_t>(f)],
               static_cast<size_t>(cells) * sizeof(uint32_t));
}

PcVideo& pc_bios() { return g_state.bios; }

int pc_set_mode(int mode) {
  if (mode != 3 && mode != 7) return -1;
  PcVideo& v = g_state.bios;
  v.mode = static_cast<uint8_t>(mode);
  v.page = 0;
  v.page_offset = 0;
  v.cols = PC_COLS;
  std::memset(v.cursor_row, 0, sizeof v.cursor_row);
  std::memset(v.cursor_col, 0, sizeof v.cursor_col);
  v.cursor_start = 6;
  v.cursor_end = 7;
  clear_page(0);
  return 0;
}

int pc_set_rows(int rows) {
  int max = be().max_rows();
  if (max < 25) max = 25;
  int r = rows <= 25 ? 25 : max;
  PcVideo& v = g_state.bios;
  v.rows = static_cast<uint16_t>(r);
  v.page_size = static_cast<uint16_t>(r * PC_COLS * 2);
  g_state.mouse.ymax = static_cast<int16_t>(r * 8 - 1);
  clear_page(0);
  return r;
}

int pc_max_rows() { return be().text_ok() ? be().max_rows() : 0; }
bool pc_text_ok() { return be().text_ok(); }

namespace {
// How long an empty poll waits: short while the user is active, longer once things are quiet,
// so an idle program costs next to nothing and a busy one stays smooth.
int idle_wait_ms() {
  static uint64_t last_busy = 0;
  uint64_t now = be().now_ms();
  if (!g_state.keys.empty() || g_state.mouse.buttons) last_busy = now;
  return now - last_busy < 1000 ? 10 : 40;
}

// The sleep the next empty wait may take, and the earliest due time said for it.
bool g_sleep_allowed = false;
uint64_t g_wake_by = UINT64_MAX;

// How long the next empty wait waits: -1 for as long as no input comes.
int next_wait_ms() {
  if (!g_sleep_allowed) return idle_wait_ms();
  g_sleep_allowed = false;
  const uint64_t due = g_wake_by;
  g_wake_by = UINT64_MAX;
  if (due == UINT64_MAX) return -1;
  const uint64_t now = be().now_ms();
  if (due <= now) return 0;
  // The back end waits in real milliseconds; the clock may run scaled.
  const double real = static_cast<double>(due - now) * time_scale() + 0.999;
  return static_cast<int>(std::min<double>(real, INT_MAX));
}
}  // namespace

void pc_wake_by(uint64_t millis) { g_wake_by = std::min(g_wake_by, millis); }
void pc_allow_sleep(bool allow) { g_sleep_allowed = allow; }

uint64_t pc_millis_at_next_second() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // A millisecond past the turn, so the sleep never ends just before it.
  const double real_ms = 1000.0 - ts.tv_nsec / 1e6 + 1;
  return be().now_ms() + static_cast<uint64_t>(real_ms / time_scale()) + 1;
}

bool pc_key_waiting() {
  PcState& s = g_state;
  if (s.keys.empty()) {
    s.read_shift_valid = false;
    be().pump(next_wait_ms());
  }
  g_sleep_allowed = false;
  return !s.keys.empty();
}

void pc_wait_input(unsigned ms) {
  PcState& s = g_state;
  be().present();
  const uint64_t end = be().now_ms() + ms;
  const int x = s.mouse.x, y = s.mouse.y, buttons = s.mouse.buttons;
  const uint16_t shift = s.live_shift;
  for (;;) {
    if (!s.keys.empty() || s.input_closed) return;
    if (s.mouse.x != x || s.mouse.y != y || s.mouse.buttons != buttons || s.live_shift != shift)
      return;
    const uint64_t now = be().now_ms();
    if (now >= end) return;
    s.read_shift_valid = false;
    // The back end waits in real milliseconds; the clock may run scaled.
    double real = static_cast<double>(end - now) * time_scale();
    be().pump(std::max(1, static_cast<int>(real + 0.999)));
    // A back end whose clock only moves when asked (the headless one) is moved on.
    if (be().now_ms() == now) be().sleep_ms(1);
  }
}

bool pc_key_ready() {
  PcState& s = g_state;
  if (s.keys.empty()) be().poll_input();
  return !s.keys.empty();
}

bool pc_key_now() {
  PcState& s = g_state;
  if (s.keys.empty() && !s.input_closed) be().pump(0);
  return !s.keys.empty();
}

uint16_t pc_read_key() {
  PcState& s = g_state;
  while (s.keys.empty()) {
    if (s.input_closed) return 0;
    be().pump(10);
  }
  PcKey k = s.keys.front();
  s.keys.pop_front();
  s.read_shift = k.shift;
  s.read_shift_valid = true;
  s.read_char = k.ch;
  return k.word;
}

char32_t pc_key_char() { return g_state.read_char; }

uint16_t pc_shift_flags() {
  const PcState& s = g_state;
  return s.read_shift_valid ? s.read_shift : s.live_shift;
}

void pc_mouse(MouseRegs& r) {
  if (r.ax == 0) g_state.mouse.ymax = static_cast<int16_t>(g_state.bios.rows * 8 - 1);
  g_state.mouse.call(r);
}

uint64_t pc_millis() { return be().now_ms(); }
uint32_t pc_ticks() { return static_cast<uint32_t>(be().now_ms() * 182 / 10000); }

void pc_delay_ms(unsigned ms) {
  be().present();
  be().sleep_ms(ms);
}

void pc_speaker(uint16_t divisor) { be().tone(divisor ? 1193182u / divisor : 0); }

void pc_flush() { be().present(); }

bool pc_resized() {
  bool r = g_state.resized;
  g_state.resized = false;
  return r;
}

bool pc_input_closed() { return g_state.input_closed; }

void pc_suspend() { be().suspend(); }
void pc_resume() { be().resume(); }
