// The last fifteen command lines, oldest in slot 0. A command run again moves to the end
// instead of being kept twice.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cmd_text.h"
#include "commands.h"
#include "messages.h"
#include "pick_list.h"
#include "screen.h"
#include "settings.h"

namespace {

using Slot = char[LINE_BYTES];

Slot* slots() { return settings.history; }

uint8_t fold(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  if (c >= 0xA0 && c <= 0xAF) return static_cast<uint8_t>(c - 0x20);  // Cyrillic а..п
  if (c >= 0xE0 && c <= 0xEF) return static_cast<uint8_t>(c - 0x50);  // р..я
  if (c == 0xF1) return 0xF0;                                         // ё
  return c;
}

bool same_text(const char* a, const char* b) {
  for (int i = 0; i < LINE_BYTES; ++i) {
    uint8_t x = fold(static_cast<uint8_t>(a[i])), y = fold(static_cast<uint8_t>(b[i]));
    if (x != y) return false;
    if (x == 0) return true;
  }
  return true;
}

void remove_slot(int i) {
  for (; i < HISTORY_SLOTS - 1; ++i) std::memcpy(slots()[i], slots()[i + 1], LINE_BYTES);
  std::memset(slots()[HISTORY_SLOTS - 1], 0, LINE_BYTES);
}

int find(const char* line) {
  for (int i = 0; i < HISTORY_SLOTS; ++i)
    if (slots()[i][0] && same_text(slots()[i], line)) return i;
  return -1;
}

std::string_view slot_text(int i) { return {slots()[i], strnlen(slots()[i], LINE_BYTES)}; }

int index() {
  int i = settings.history_index;
  return i < 0 ? 0 : i >= HISTORY_SLOTS ? HISTORY_SLOTS - 1 : i;
}

}  // namespace

void history_save() {
  char line[LINE_BYTES] = {};
  std::memcpy(line, settings.command_line, static_cast<size_t>(cmd_length()));
  if (!line[0]) return;
  int at = find(line);
  if (at == HISTORY_SLOTS - 1) {
    // Already the newest of a full history; the next Ctrl-E still brings it back.
    settings.history_index = static_cast<int16_t>(at);
    return;
  }
  if (at >= 0) remove_slot(at);
  int empty = 0;
  while (empty < HISTORY_SLOTS && slots()[empty][0]) ++empty;
  if (empty == HISTORY_SLOTS) {
    remove_slot(0);
    empty = HISTORY_SLOTS - 1;
  }
  std::memcpy(slots()[empty], line, LINE_BYTES);
  settings.history_index = static_cast<int16_t>(empty);
}

void history_step(int direction) {
  int i = index();
  if (direction == HISTORY_PREVIOUS) {
    cmd_set_text(slot_text(i));
    settings.history_index = static_cast<int16_t>(i > 0 ? i - 1 : 0);
    return;
  }
  if (i + 1 < HISTORY_SLOTS) {
    settings.history_index = static_cast<int16_t>(i + 1);
    cmd_set_text(slot_text(i + 1));
  } else {
    settings.history_index = static_cast<int16_t>(i);
    cmd_set_text("");
  }
}

void history_pick() {
  std::vector<std::string> texts;
  for (int i = 0; i < HISTORY_SLOTS; ++i)
    if (slots()[i][0]) texts.emplace_back(slot_text(i));
  std::vector<const char*> items;
  for (const std::string& t : texts) items.push_back(t.c_str());
  if (items.empty()) return;
  const int n = static_cast<int>(items.size());
  const uint8_t* g = settings.global_colours;
  WindowSpec box{};
  box.frame_style = FRAME_DOUBLE;
  box.body_bg = box.frame_bg = box.title_bg = g[GC_EDIT_BG];
  box.body_fg = box.frame_fg = box.title_fg = g[GC_FIND_FG];
  box.fill_char = ' ';
  box.top = static_cast<uint8_t>(screen_info.rows / 2 - n / 2 + 1);
  box.bottom = static_cast<uint8_t>(box.top + n + 1);
  box.left = static_cast<uint8_t>(screen_info.columns / 2 - 20);
  box.right = static_cast<uint8_t>(screen_info.columns / 2 + 20);
  spec_set_title(box, message_text(MSG_HISTORY));
  ListSpec list{};
  list.box = &box;
  list.items = items.data();
  list.count = static_cast<uint16_t>(n);
  list.flags = PL_IGNORE;
  const bool color = settings.colour_scheme == SCHEME_COLOR;
  list.bar_bg = color ? g[GC_MESSAGE_FG] : 0;
  list.bar_fg = color ? g[GC_FIND_FG] : 7;
  if (pick_list(&list, nullptr) == PL_CHOSEN && list.current < n) cmd_set_text(texts[list.current]);
}
