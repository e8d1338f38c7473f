// The progress window of a copy or move: names, two bars, bytes remaining, elapsed time.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "ask.h"
#include "copy_internal.h"
#include "entry_fields.h"
#include "input.h"
#include "messages.h"
#include "msg_box.h"
#include "panels.h"
#include "pc.h"

// Draws the window of a running operation from the counters in copy_op, which the copy code
// advances: nothing here counts bytes. progress_open comes first, since it fills copy_op.progress,
// from which the bar and name widths are worked out; while copy_op.progress_open is false, the
// other progress calls return at once. For each file the names are set and the file bar is
// emptied, then progress_update follows after each block. Bars, names and clock remember what they
// last showed and skip a redraw that would change nothing.
CopyOp copy_op;

namespace {

constexpr char kShade = static_cast<char>(0xB1);
constexpr char kBlock = static_cast<char>(0xDB);
constexpr int kNameColumn = 15;


WindowSpec& win() { return copy_op.progress; }
// With the edges 60 columns apart this gives 39 cells, from column 10 to 48, and the percentage
// follows at column 52.
int bar_width() { return (win().right - win().left) - 21; }
int inner_width() { return win().right - win().left - 1; }

void text(int row, int col, const char* s, int flags = 0) { win_text_own(&win(), row, col, s, flags); }

// A part of the whole, 0..scale; a stale listing may make the part larger than the whole.
int share(uint64_t part, uint64_t whole, int scale) {
  // An unknown or empty whole must not be divided by: nothing done shows as 0, something done as
  // full.
  if (whole == 0) return part ? scale : 0;
  if (part >= whole) return scale;
  // Below the whole the result stays under scale, as 50 of 200 on 39 cells gives 1950 / 200 = 9.
  // The product is checked first, because part * scale may pass 64 bits; only then is the slower
  // 128-bit division used.
  if (part <= UINT64_MAX / static_cast<unsigned>(scale)) return static_cast<int>(part * scale / whole);
  return static_cast<int>(static_cast<unsigned __int128>(part) * scale / whole);
}

// What each bar row shows, so that a block that changes nothing draws nothing.
struct Shown {
  // -1 stands for a row not drawn yet; it equals no real share, so the first call to bar always
  // paints.
  int blocks = -1, percent = -1;
};
Shown g_shown[2];

void bar(int row, uint64_t part, uint64_t whole) {
  const int w = bar_width();
  const int n = share(part, whole, w);
  Shown& was = g_shown[row == 8];
  const int percent = share(part, whole, 100);
  if (was.blocks == n && was.percent == percent) return;
  // Only the cells that change: a file bar is drawn three times for every small file.
  if (was.blocks < 0) {
    win_fill(&win(), row, 10, kBlock, win().body_bg, win().body_fg, n, 0);
    win_fill(&win(), row, 10 + n, kShade, win().body_bg, win().body_fg, w - n, 0);
  } else if (n > was.blocks) {
    // Going from 9 to 12 blocks paints just the three cells from column 19 on.
    win_fill(&win(), row, 10 + was.blocks, kBlock, win().body_bg, win().body_fg, n - was.blocks, 0);
  } else if (n < was.blocks) {
    // A bar that shrinks, as the file bar does when the next file starts, gets its shade back from
    // the new end up to the old one.
    win_fill(&win(), row, 10 + n, kShade, win().body_bg, win().body_fg, was.blocks - n, 0);
  }
  const bool same_percent = was.percent == percent;
  was = {n, percent};
  if (same_percent) return;
  char pct[8];
  std::snprintf(pct, sizeof pct, "%d%%", percent);
  text(row, w + 13, pct, 4 | TX_PAD);
}

// The name each of the two rows shows: a directory's files all go to the same place.
std::string g_names[2];

void centred(int row, const char* s) {
  std::string& was = g_names[row == 4];
  if (was == s) return;
  was = s;
  const int room = inner_width() - kNameColumn + 1;
  // The whole field is blanked first, or the ends of a longer former name would stay beside a
  // shorter one.
  win_fill(&win(), row, kNameColumn, ' ', win().body_bg, win().body_fg, room, 0);
  const int len = static_cast<int>(std::strlen(s));
  // With 45 cells of room a name of 11 starts 17 cells in; one longer than the room starts at
  // kNameColumn and is limited to the room.
  text(row, kNameColumn + std::max(0, (room - len) / 2), s, std::min(room, 255));
}

void remaining() {
  // Both counts are unsigned, so a file that grew during the copy would make a plain subtraction
  // wrap to a huge number.
  const uint64_t left = copy_op.total_bytes > copy_op.done_bytes ? copy_op.total_bytes - copy_op.done_bytes : 0;
  text(1, 18, number_text(left, panel_country.thousands).c_str(), 15 | TX_PAD);
}

}  // namespace

void progress_open() {
  WindowSpec& s = win();
  // The title is found by adding copy_mode to the first message number, so these messages must
  // stay in the order of the mode values.
  s = message_window(FRAME_SINGLE, message_text(MSG_COPY_TITLE + copy_mode));
  s.left = box_coord(screen_info.columns / 2 - 30);
  s.right = box_coord(screen_info.columns / 2 + 30);
  s.top = box_coord(screen_info.rows / 2 - 7);
  s.bottom = box_coord(screen_info.rows / 2 + 2);
  copy_op.progress_open = win_open(SAVE_WHOLE, &s) == 0;
  if (!copy_op.progress_open) return;
  text(1, 1, message_text(MSG_BYTES_REMAIN));
  remaining();
  text(1, (s.right - s.left) - 15, message_text(MSG_TIME_COLON));
  text(3, 1, message_text(MSG_COPY_TITLE + copy_mode));
  text(4, 1, message_text(MSG_TO));
  text(6, 1, message_text(MSG_CURRENT));
  // The new window is blank: values kept from the last operation would make bar and centred skip
  // their first drawing.
  g_shown[0] = g_shown[1] = Shown{};
  g_names[0].clear();
  g_names[1].clear();
  bar(6, 0, 0);
  text(8, 1, message_text(MSG_TOTAL));
  bar(8, copy_op.done_bytes, copy_op.total_bytes);
  copy_op.started_ms = pc_millis();
  // No elapsed time matches this at the start, so the tick below draws 00:00:00 at once.
  copy_op.shown_seconds = 0xFFFFFFFF;
  progress_tick();
}

void progress_close() {
  if (copy_op.progress_open) win_close();
  copy_op.progress_open = false;
}

void progress_tick() {
  if (!copy_op.progress_open) return;
  const uint32_t seconds = static_cast<uint32_t>((pc_millis() - copy_op.started_ms) / 1000);
  if (seconds == copy_op.shown_seconds) return;
  copy_op.shown_seconds = seconds;
  char t[16];
  // 3661 seconds show as 01:01:01; the hours start again from 00 after 99.
  std::snprintf(t, sizeof t, "%02u:%02u:%02u", seconds / 3600 % 100, seconds / 60 % 60, seconds % 60);
  text(1, win().right - 9 - win().left, t);
}

void progress_names(const char* name, const char* destination) {
  if (!copy_op.progress_open) return;
  centred(3, name);
  centred(4, destination);
}

void progress_start_file() {
  if (!copy_op.progress_open) return;
  text(6, 1, message_text(MSG_CURRENT));
  bar(6, 0, 1);
}

void progress_update(uint64_t file_done, uint64_t file_length) {
  if (!copy_op.progress_open) return;
  bar(6, file_done, file_length);
  bar(8, copy_op.done_bytes, copy_op.total_bytes);
  remaining();
  progress_tick();
}

void copy_error(int message) {
  WindowSpec style = copy_op.question;
  msg_box(&style, message_text(message), nullptr, MB_ERROR);
}

void copy_error_named(int message, const char* name) {
  WindowSpec style = copy_op.question;
  const std::string text = std::string(message_text(message)) + "@" + name;
  msg_box(&style, text.c_str(), nullptr, MB_ERROR);
}

// May stay null: copy_data tests it before the call it makes after each block.
void (*copy_block_hook)() = nullptr;

bool copy_escape_pressed() { return escape_typed_ahead(); }
