/*
 * Covers a text screen with stars, a blinking prompt and a sliding line of text until the user
 * acts, then puts the old screen back. The idle timer, once armed, calls screen_blanker, which
 * saves the screen, records the shift keys and the mouse in g_watch and repeats Sky::pass. Its
 * waits go through Sky::pause, which asks wake_check; a false from there runs back up through the
 * steps and ends the run. Sky keeps no list of its stars: the screen cells are the record and are
 * read back to count them.
 */
#include "blanker.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dos.h"
#include "input.h"
#include "messages.h"
#include "pc.h"
#include "screen.h"

namespace {

constexpr uint8_t kStar = 250, kFading = 249;
constexpr uint8_t kTwinkle[] = {7, 42, 15, ' '};

int g_message = MSG_VERSION_AND_COPYRIGHT;

// What the user's actions are measured against.
struct Watch {
  uint16_t shift = 0;
  bool mouse = false;
  MouseResult pointer{};
};
Watch g_watch;
uint64_t g_frame_due = 0;

// Unsigned subtraction, so a start set before tick 0 still works: at tick 200, 200 - 1000 wraps,
// yet the difference comes out as 1000.
uint32_t ticks_since(uint32_t since) { return pc_ticks() - since; }

// One run: the prompt, the sliding text and the stars.
class Sky {
 public:
  explicit Sky(const char* text) : text_(text ? text : "") {
    DosNow t = dos_now();
    rng_.seed(static_cast<unsigned>(((t.hour * 60 + t.minute) * 60 + t.second) * 1000 +
                                    pc_millis() % 1000));
    rows_ = screen_info.rows;
    cols_ = screen_info.columns;
    prompt_ = message_text(MSG_PRESS_A_KEY_TO_CONTINUE);
    // Both show at once, then keep their own rhythm.
    prompt_since_ = pc_ticks() - 1000;
    text_since_ = pc_ticks() - 1000;
  }

  // One pass of the loop; false when the user woke it.
  bool pass() {
    // A slide or jump in step_text holds up the whole pass, so the prompt and the stars stand
    // still meanwhile.
    step_prompt();
    if (!text_.empty() && !step_text()) return false;
    if (!add_star()) return false;
    return pause(35);
  }

 private:
  std::string text_;
  std::string prompt_;
  std::minstd_rand rng_;
  int rows_ = 25, cols_ = 80;
  bool prompt_shown_ = false;
  uint32_t prompt_since_ = 0;
  bool text_shown_ = false;
  uint32_t text_since_ = 0;
  int text_row_ = 25, text_col_ = 81;
  uint8_t text_attr_ = 0;

  int random(int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng_); }
  static void put(int row, int col, uint8_t ch, uint8_t attr) {
    if (uint8_t* c = scr_cell(row, col)) c[0] = ch, c[1] = attr;
  }

  // Waits, waking for the next frame or the user; false when the user acted.
  static bool pause(unsigned ms) {
    g_frame_due = pc_millis() + ms;
    for (;;) {
      // The user is checked before the clock, so even an overdue frame notices a key. When a wait
      // ends early, the loop sleeps only for what is left.
      if (wake_check()) return false;
      uint64_t now = pc_millis();
      if (now >= g_frame_due) return true;
      pc_wait_input(static_cast<unsigned>(g_frame_due - now));
    }
  }

  void step_prompt() {
    int len = static_cast<int>(prompt_.size());
    if (prompt_shown_ && ticks_since(prompt_since_) > 24) {
      for (int c = 1; c <= len; ++c) put(1, c, ' ', 0);
      prompt_shown_ = false;
      prompt_since_ = pc_ticks();
    } else if (!prompt_shown_ && ticks_since(prompt_since_) > 55) {
      scr_text(1, 1, prompt_.c_str(), 0, random(11, 15), 0);
      prompt_shown_ = true;
      prompt_since_ = pc_ticks();
    }
  }

  // The text with its first character at column `col` of `row`, cut at the right edge, and a
  // blank after it so that it leaves nothing behind when it moves right.
  void draw_text(int row, int col) {
    for (int i = 0; i <= static_cast<int>(text_.size()); ++i) {
      int c = col + i;
      if (c < 1 || c > cols_) continue;
      uint8_t ch = i < static_cast<int>(text_.size()) ? static_cast<uint8_t>(text_[i]) : ' ';
      put(row, c, ch, ch == ' ' ? 0 : text_attr_);
    }
  }
  void erase_text(int row) {
    for (int c = std::max(1, text_col_); c <= cols_; ++c) put(row, c, ' ', 0);
  }
  bool slide(int from, int to) {
    int step = to < from ? -1 : 1;
    for (int c = from; c != to + step; c += step) {
      // Moving right, the old text must go while text_col_ still holds its column. Moving left
      // needs no erasing: three characters going from column 70 to 69 cover 69 to 71, and the
      // blank after them clears 72.
      if (step > 0) erase_text(text_row_);
      text_col_ = c;
      draw_text(text_row_, c);
      if (!pause(6)) return false;
    }
    return true;
  }

  bool step_text() {
    int len = static_cast<int>(text_.size());
    if (!text_shown_ && ticks_since(text_since_) > 180) {
      text_attr_ = make_attr(0, random(11, 15));
      text_row_ = rows_;
      if (!slide(cols_, cols_ - len)) return false;
      text_shown_ = true;
      text_since_ = pc_ticks();
    } else if (text_shown_ && ticks_since(text_since_) > 100) {
      // An even number of jumps, so the text is back on the bottom row before it slides out.
      for (int jump = 0; jump < 6; ++jump) {
        erase_text(text_row_);
        text_row_ = text_row_ == rows_ ? rows_ - 1 : rows_;
        draw_text(text_row_, text_col_);
        if (!pause(600)) return false;
      }
      if (!slide(text_col_, 81)) return false;
      erase_text(text_row_);
      text_row_ = rows_;
      text_shown_ = false;
      text_since_ = pc_ticks();
    }
    return true;
  }

  bool free_cell(int row, int col) const {
    if (row == 1 && col <= static_cast<int>(prompt_.size()) + 1) return false;
    // Both rows the text jumps between stay free of stars, since erase_text would wipe them: 10
    // characters on 80 columns rest at column 70, so 70 to 80 are barred.
    if (!text_.empty() && row >= rows_ - 1 && col >= cols_ - static_cast<int>(text_.size()))
      return false;
    return true;
  }
  static bool is_star(int row, int col) {
    const uint8_t* c = scr_cell(row, col);
    return c && c[0] == kStar;
  }
  std::vector<std::pair<int, int>> stars() const {
    std::vector<std::pair<int, int>> out;
    for (int r = 1; r <= rows_; ++r)
      for (int c = 1; c <= cols_; ++c)
        if (is_star(r, c)) out.emplace_back(r, c);
    return out;
  }

  bool add_star() {
    int row, col;
    do {
      row = random(1, rows_);
      col = random(1, cols_);
    } while (!free_cell(row, col));
    uint8_t attr = make_attr(0, random(8, 15));
    put(row, col, kStar, attr);
    // One star in seven twinkles instead, for 650 ms in all; its last character is a blank, so it
    // adds nothing to the count.
    if (random(0, 6) == 0) {
      for (int i = 0; i < 4; ++i) {
        if (!pause(i == 2 ? 200 : 150)) return false;
        put(row, col, kTwinkle[i], attr);
      }
      return true;
    }
    auto sky = stars();
    // From 40 stars on, a run of neighbours is thinned first, which removes nothing when no two
    // touch. The count is then taken afresh, and random stars fade until no more than 40 remain.
    if (sky.size() > 39) thin_longest_run();
    for (sky = stars(); sky.size() > 40; sky = stars()) {
      auto [r, c] = sky[random(0, static_cast<int>(sky.size()) - 1)];
      put(r, c, kFading, scr_cell(r, c)[1]);
      if (!pause(300)) return false;
      put(r, c, ' ', 0);
    }
    return true;
  }

  // The longest run of stars side by side loses all of them but its first.
  void thin_longest_run() {
    int best_row = 0, best_col = 0, best_len = 0;
    for (int r = 1; r <= rows_; ++r)
      for (int c = 1; c <= cols_;) {
        int n = 0;
        while (c + n <= cols_ && is_star(r, c + n)) ++n;
        // Strictly longer, so the first of equal runs is kept. A run of 4 at columns 10 to 13
        // leaves only column 10.
        if (n > best_len) best_row = r, best_col = c, best_len = n;
        c += n ? n : 1;
      }
    for (int i = 1; i < best_len; ++i) put(best_row, best_col + i, ' ', 0);
  }
};

}  // namespace

void blanker_set(int seconds, int message) {
  g_message = message;
  // Zero seconds passes a null callback, but the message is still remembered for blanker_message.
  set_idle_callback(seconds, seconds ? screen_blanker : nullptr, static_cast<uint32_t>(message));
}

int blanker_message() { return g_message; }

uint64_t blanker_frame_due() { return g_frame_due; }

bool wake_check() {
  bool woke = pc_input_closed();  // nobody is left to wake it
  while (pc_key_ready()) {
    pc_read_key();
    woke = true;
  }
  if (g_watch.mouse) {
    MouseResult now{};
    call_mouse_driver(&now, 3, 0, 0, 0);
    // Compared with the start of the run, not with the previous call, so slow movement adds up.
    if (now.bx != g_watch.pointer.bx || now.cx != g_watch.pointer.cx ||
        now.dx != g_watch.pointer.dx)
      woke = true;
  }
  if (pc_shift_flags() != g_watch.shift) woke = true;
  return woke;
}

void screen_blanker(uint32_t message) {
  uint8_t mode = pc_bios().mode;
  if (mode != 2 && mode != 3 && mode != 7) return;
  const PcVideo cursor = pc_bios();
  int pointer = hide_pointer_fully();
  uint8_t* saved = scr_save(nullptr);
  if (!saved) {
    show_pointer_again(pointer);
    return;
  }
  cur_shape(CUR_HIDDEN);
  pc_wait_input(0);  // the shift state as the keyboard holds it now
  // The state to compare with must be taken before the first pass, or a lock key already on would
  // count as the user acting.
  g_watch.shift = pc_shift_flags();
  g_watch.mouse = mouse_present();
  if (g_watch.mouse) call_mouse_driver(&g_watch.pointer, 3, 0, 0, 0);
  scr_clear(0, 7);
  {
    Sky sky(message ? message_text(static_cast<int>(message)) : nullptr);
    while (sky.pass()) {
    }
  }
  g_frame_due = 0;
  scr_restore(saved);
  scr_free(saved);
  // Presses and releases that woke it are not clicks for whoever reads next.
  MouseResult drop{};
  // Mouse functions 5 and 6 report a button's presses and releases and reset that count, so
  // reading both for each button empties them.
  for (int b = 0; b < 2; ++b) {
    call_mouse_driver(&drop, 5, b, 0, 0);
    call_mouse_driver(&drop, 6, b, 0, 0);
  }
  PcVideo& v = pc_bios();
  std::memcpy(v.cursor_row, cursor.cursor_row, sizeof v.cursor_row);
  std::memcpy(v.cursor_col, cursor.cursor_col, sizeof v.cursor_col);
  v.cursor_start = cursor.cursor_start;
  v.cursor_end = cursor.cursor_end;
  show_pointer_again(pointer);
}
