// Editing the command line. The text, the cursor and the scroll offset are the block's; a
// cursor beyond the text (a foreign block) is taken as the end of the text.
#include <cstring>

#include "cmd_text.h"
#include "commands.h"
#include "input.h"
#include "settings.h"

CommandHooks command_hooks;

namespace {

char* text() { return settings.command_line; }

bool separator(char c) { return c == ' ' || c == ','; }

void set_cursor(int pos) { settings.cmd_cursor = static_cast<uint16_t>(pos); }

void remove_at(int pos) {
  int len = cmd_length();
  std::memmove(text() + pos, text() + pos + 1, static_cast<size_t>(len - pos));
}

void edited() { settings.state |= ST_REDRAW_CMDLINE; }

}  // namespace

int cmd_length() { return static_cast<int>(strnlen(text(), CMD_MAX)); }

int cmd_cursor() {
  int c = settings.cmd_cursor, len = cmd_length();
  return c > len ? len : c;
}

namespace {

// False when the line is full: the character is not taken.
bool insert_char(uint8_t c) {
  edited();
  if (c == 0) return true;
  int len = cmd_length(), at = cmd_cursor();
  text()[len] = 0;  // the text may have filled its field without an end
  if (at >= len) {
    if (len >= CMD_MAX) return false;
    text()[len] = static_cast<char>(c);
    text()[len + 1] = 0;
  } else if (settings.options & OPT_OVERTYPE) {
    text()[at] = static_cast<char>(c);
  } else {
    if (len >= CMD_MAX) return false;
    std::memmove(text() + at + 1, text() + at, static_cast<size_t>(len - at + 1));
    text()[at] = static_cast<char>(c);
  }
  set_cursor(at + 1);
  return true;
}

// A key refused because the line is full is told, as the input line tells a refused key.
void refused() { play_tune(1, 20, "E"); }

}  // namespace

void cmd_insert(uint8_t c) {
  if (!insert_char(c)) refused();
}

void cmd_insert_text(std::string_view s) {
  bool all = true;
  for (char c : s) all = insert_char(static_cast<uint8_t>(c)) && all;
  if (!all) refused();
}

void cmd_delete_at(int pos) {
  edited();
  if (pos < 0 || pos >= cmd_length()) return;
  remove_at(pos);
  if (settings.cmd_cursor > cmd_length()) set_cursor(cmd_length());
}

void cmd_backspace() {
  edited();
  int at = cmd_cursor();
  if (at == 0) return;
  remove_at(at - 1);
  set_cursor(at - 1);
}

void cmd_delete_word_left() {
  while (cmd_cursor() > 0 && !separator(text()[cmd_cursor() - 1])) cmd_backspace();
  edited();
}

void cmd_right() {
  edited();
  int at = cmd_cursor();
  set_cursor(at < cmd_length() ? at + 1 : at);
}

void cmd_left() {
  edited();
  int at = cmd_cursor();
  if (at > 0) --at;
  set_cursor(at);
  if (settings.cmd_scroll > at) settings.cmd_scroll = static_cast<uint16_t>(at);
}

// The word moves stop at the ends of the text instead of moving "at least once" past them.
void cmd_word_left() {
  edited();
  int at = cmd_cursor();
  if (at == 0) return;
  --at;
  while (at > 0 && !separator(text()[at])) --at;
  set_cursor(at);
}

void cmd_word_right() {
  edited();
  int at = cmd_cursor(), len = cmd_length();
  if (at >= len) return;
  ++at;
  while (at < len && !separator(text()[at])) ++at;
  set_cursor(at);
}

void cmd_home() {
  edited();
  set_cursor(0);
  settings.cmd_scroll = 0;
}

void cmd_end() {
  edited();
  set_cursor(cmd_length());
  settings.cmd_scroll = 0;
}

void cmd_toggle_overtype() {
  edited();
  settings.options ^= OPT_OVERTYPE;
}

void cmd_clear() {
  edited();
  if (cmd_length() == 0) return;
  text()[0] = 0;
  set_cursor(0);
  settings.cmd_scroll = 0;
}

void cmd_set_text(std::string_view t) {
  edited();
  size_t n = t.size() < CMD_MAX ? t.size() : CMD_MAX;
  std::memcpy(text(), t.data(), n);
  std::memset(text() + n, 0, sizeof settings.command_line - n);
  set_cursor(cmd_length());
  settings.cmd_scroll = 0;
}

bool cmd_is_empty() { return cmd_length() == 0; }

void cmd_strip_leading_blanks() {
  char* t = settings.command_line;
  int len = cmd_length(), n = 0;
  while (n < len && t[n] == ' ') ++n;
  if (n == 0) return;
  int cursor = cmd_cursor() - n;
  std::memmove(t, t + n, static_cast<size_t>(len - n));
  std::memset(t + len - n, 0, static_cast<size_t>(n));
  settings.cmd_cursor = static_cast<uint16_t>(cursor < 0 ? 0 : cursor);
  settings.cmd_scroll = 0;
}
