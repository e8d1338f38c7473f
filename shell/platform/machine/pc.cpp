#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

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
  void display_size(int& rows, int& cols) override {
    rows = 25;
    cols = PC_COLS;
  }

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

void clear_cells(uint8_t* p, size_t bytes) {
  for (size_t i = 0; i < bytes; i += 2) {
    p[i] = ' ';
    p[i + 1] = 0x07;
  }
}

// The plane index of a cell pointer, or -1 outside video memory.
std::ptrdiff_t cell_index(const uint8_t* cell) {
  const uint8_t* base = g_state.video.data();
  if (cell < base || cell >= base + g_state.video.size()) return -1;
  return (cell - base) / 2;
}

// The planes of buffers outside video memory that keep cells.
struct Plane {
  const uint8_t* base;
  std::vector<uint32_t> chars;
};
std::vector<Plane> g_planes;

// The character slot of a cell in video memory or in a buffer with a plane; null elsewhere.
uint32_t* char_slot(const uint8_t* cell) {
  if (const std::ptrdiff_t i = cell_index(cell); i >= 0) return &g_state.chars[static_cast<size_t>(i)];
  for (Plane& p : g_planes)
    if (cell >= p.base && cell < p.base + p.chars.size() * 2) return &p.chars[static_cast<size_t>(cell - p.base) / 2];
  return nullptr;
}

constexpr uint32_t kCharMask = 0x1FFFFF;

// The character recorded for a cell while its byte is still the one it was written with.
char32_t live_char(size_t index) {
  const uint32_t v = g_state.chars[index];
  if (!(v & kCharMask) || (v >> 24) != g_state.video[index * 2]) return 0;
  return v & kCharMask;
}
void clear_page(int page) {
  clear_cells(pc_video(page), PC_PAGE_BYTES);
  std::fill_n(g_state.chars.begin() + static_cast<std::ptrdiff_t>(page_cell(page)), PC_PAGE_CELLS, 0u);
}

// A new size of the screen: every page keeps the cells that still lie on it, so a box's saved
// background in a spare page stays whole where it can.
void set_size(int rows, int cols) {
  PcVideo& v = g_state.bios;
  if (rows == v.rows && cols == v.cols) return;
  const int keep_rows = std::min<int>(rows, v.rows), keep_cols = std::min<int>(cols, v.cols);
  std::vector<uint8_t> old(PC_PAGE_BYTES);
  std::vector<uint32_t> old_chars(PC_PAGE_CELLS);
  for (int page = 0; page < PC_PAGES; ++page) {
    uint8_t* p = pc_video(page);
    uint32_t* chars = g_state.chars.data() + page_cell(page);
    std::memcpy(old.data(), p, PC_PAGE_BYTES);
    std::memcpy(old_chars.data(), chars, PC_PAGE_CELLS * sizeof(uint32_t));
    clear_cells(p, PC_PAGE_BYTES);
    std::fill_n(chars, PC_PAGE_CELLS, 0u);
    for (int r = 0; r < keep_rows; ++r) {
      const size_t to = pc_cell_offset(r, 0, cols), from = pc_cell_offset(r, 0, v.cols);
      std::memcpy(p + to, old.data() + from, static_cast<size_t>(keep_cols) * 2);
      std::memcpy(chars + to / 2, old_chars.data() + from / 2,
                  static_cast<size_t>(keep_cols) * sizeof(uint32_t));
    }
  }
  v.rows = static_cast<uint16_t>(rows);
  v.cols = static_cast<uint16_t>(cols);
  v.page_size = static_cast<uint32_t>(rows * cols * 2);
  for (int page = 0; page < PC_PAGES; ++page) {
    v.cursor_row[page] = static_cast<uint8_t>(std::min(v.cursor_row[page] + 0, rows - 1));
    v.cursor_col[page] = static_cast<uint8_t>(std::min(v.cursor_col[page] + 0, cols - 1));
  }
  // The pointer starts again in the middle, as after a mode set.
  g_state.mouse.xmax = static_cast<int16_t>(cols * 8 - 1);
  g_state.mouse.ymax = static_cast<int16_t>(rows * 8 - 1);
  g_state.mouse.move(cols * 4, rows * 4);
  g_state.resized = true;
}

bool display_fits(int rows, int cols) { return rows >= PC_MIN_ROWS && cols >= PC_COLS; }

}  // namespace

PcState& pc_state() { return g_state; }

void pc_install(PcBackend* backend) {
  PcState& s = g_state;
  s.backend = backend;
  s.keys.clear();
  s.live_shift = s.read_shift = 0;
  s.read_shift_valid = false;
  s.input_closed = false;
  s.small_exit_keys = false;
  s.bios = PcVideo{};
  for (int p = 0; p < PC_PAGES; ++p) clear_page(p);
  s.mouse = MouseDriver{};
  pc_fit_display();
  s.resized = false;
  s.mouse.reset(s.bios.rows, s.bios.cols);
}

bool pc_fit_display() {
  int rows = 0, cols = 0;
  be().display_size(rows, cols);
  if (!display_fits(rows, cols)) return false;  // the screen keeps its size, frozen
  if (g_state.whole_display) {
    rows = std::min(rows, PC_MAX_ROWS);
    cols = std::min(cols, PC_MAX_COLS);
  } else {
    rows = std::min(rows, 25);
    cols = PC_COLS;
  }
  set_size(rows, cols);
  return true;
}

int pc_cols() { return g_state.bios.cols; }
int pc_rows() { return g_state.bios.rows; }

void pc_display_size(int& rows, int& cols) { be().display_size(rows, cols); }

void pc_set_small_notice(const char* text) { g_state.small_notice = text ? text : ""; }
const char* pc_small_notice() { return g_state.small_notice.c_str(); }

bool pc_small_exit_key(uint16_t word) {
  return word == 0x011B || word == 0x4400 || word == 0x2E03;  // Esc, F10, Ctrl-C
}

uint16_t pc_wait_for_display() {
  PcState& s = g_state;
  s.small_exit_keys = true;
  uint16_t left = 0;
  while (!left && !pc_text_ok() && !s.input_closed) {
    be().pump(-1);
    for (; !s.keys.empty() && !left; s.keys.pop_front())
      if (pc_small_exit_key(s.keys.front().word)) left = s.keys.front().word;
  }
  s.small_exit_keys = false;
  if (!left) pc_fit_display();
  return left;
}

uint8_t* pc_video(int page) { return g_state.video.data() + page_cell(page) * 2; }

void pc_put_char(uint8_t* cell, uint8_t byte, char32_t ch) {
  cell[0] = byte;
  if (uint32_t* slot = char_slot(cell)) *slot = ch ? (ch & kCharMask) | uint32_t{byte} << 24 : 0;
}

char32_t pc_shown_char(int page, int row, int col) {
  const int cols = g_state.bios.cols;
  if (row < 0 || row >= g_state.bios.rows || col < 0 || col >= cols) return 0;
  const size_t i = page_cell(page) + pc_cell_offset(row, col, cols) / 2;
  const char32_t c = live_char(i);
  // A wide character shows only with both its halves in place.
  if (c == PC_WIDE_RIGHT) {
    const char32_t left = col > 0 ? live_char(i - 1) : 0;
    return left && left != PC_WIDE_RIGHT && host_char_cells(left) == 2 ? c : 0;
  }
  if (c && host_char_cells(c) == 2) return col + 1 < cols && live_char(i + 1) == PC_WIDE_RIGHT ? c : 0;
  return c;
}

void pc_move_chars(uint8_t* to, const uint8_t* from, int cells) {
  uint32_t* t = char_slot(to);
  if (!t || cells <= 0) return;
  // Cells from a buffer without a plane bring no characters.
  if (const uint32_t* f = char_slot(from)) std::memmove(t, f, static_cast<size_t>(cells) * sizeof(uint32_t));
  else std::fill_n(t, cells, 0u);
}

bool pc_add_plane(const uint8_t* buffer, int cells) {
  try {
    g_planes.push_back(Plane{buffer, std::vector<uint32_t>(static_cast<size_t>(std::max(cells, 0)))});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void pc_drop_plane(const uint8_t* buffer) {
  std::erase_if(g_planes, [buffer](const Plane& p) { return p.base == buffer; });
}

PcVideo& pc_bios() { return g_state.bios; }

int pc_set_mode(int mode) {
  if (mode != 3 && mode != 7) return -1;
  PcVideo& v = g_state.bios;
  v.mode = static_cast<uint8_t>(mode);
  v.page = 0;
  v.page_offset = 0;
  std::memset(v.cursor_row, 0, sizeof v.cursor_row);
  std::memset(v.cursor_col, 0, sizeof v.cursor_col);
  v.cursor_start = 6;
  v.cursor_end = 7;
  clear_page(0);
  return 0;
}

void pc_use_whole_display(bool whole) {
  g_state.whole_display = whole;
  pc_fit_display();
  clear_page(0);
}

bool pc_whole_display() { return g_state.whole_display; }

int pc_max_rows() {
  int rows = 0, cols = 0;
  be().display_size(rows, cols);
  return display_fits(rows, cols) ? std::min(rows, PC_MAX_ROWS) : 0;
}

bool pc_text_ok() {
  int rows = 0, cols = 0;
  be().display_size(rows, cols);
  return display_fits(rows, cols);
}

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
  if (r.ax == 0) {
    g_state.mouse.xmax = static_cast<int16_t>(g_state.bios.cols * 8 - 1);
    g_state.mouse.ymax = static_cast<int16_t>(g_state.bios.rows * 8 - 1);
  }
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
