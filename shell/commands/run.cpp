// The Enter keys and running programs: typed text goes to the command interpreter, a file to
// its association or, when it is a program, to the interpreter by its name; auxiliary
// programs start directly while the shell's screen waits.
#include <cstring>

#include "ask.h"
#include "cmd_text.h"
#include "commands.h"
#include "host_command.h"
#include "input.h"
#include "pc.h"
#include "screen.h"
#include "settings.h"

namespace {

bool same_ext(std::string_view ext, const char* want) {
  if (ext.size() != std::strlen(want)) return false;
  for (size_t i = 0; i < ext.size(); ++i) {
    char c = ext[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != want[i]) return false;
  }
  return true;
}

bool program_extension(std::string_view ext) {
  for (const char* e : {"exe", "com", "btm", "bat"})
    if (same_ext(ext, e)) return true;
  return false;
}

char separator_of(uint16_t code) {
  if (code & EV_ALT) return '@';
  if (code & EV_SHIFT) return '#';
  return ':';
}

void strip_leading_blanks() {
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

int start_program(std::string_view path, std::span<const std::string> args) {
  if (command_hooks.start_program) return command_hooks.start_program(path, args);
  return run_direct_host(path, args);
}

}  // namespace

void enter_key(Panel* panel, uint16_t code, bool from_key) {
  strip_leading_blanks();
  if (cmd_length() > 0 && from_key && code == EV_ENTER) {
    settings.state |= ST_RUN_COMMAND;
    return;
  }
  CmdEntry e{};
  if (!panel || !(settings.options & OPT_PANELS_ON) || !command_hooks.current_entry ||
      command_hooks.current_entry(panel, &e) != 0)
    return;
  e.name[sizeof e.name - 1] = 0;
  if (e.directory) {
    if (command_hooks.enter_directory) command_hooks.enter_directory(panel, &e);
    return;
  }
  run_file(panel, e, code);
}

void run_file(Panel* panel, const CmdEntry& entry, uint16_t code) {
  char name[sizeof entry.name];
  std::memcpy(name, entry.name, sizeof name);
  name[sizeof name - 1] = 0;
  char* dot = std::strrchr(name, '.');
  const char* ext = "";
  if (dot && dot != name) {
    *dot = 0;
    ext = dot + 1;
  }
  if (command_hooks.associate && command_hooks.associate(panel, name, ext, separator_of(code)) == 1)
    return;
  if (code != EV_ENTER || entry.directory) return;
  if (!program_extension(ext) && !entry.executable) return;
  cmd_set_text(entry_word(panel ? panel->path : "", entry.name, true));
  settings.state |= ST_RUN_COMMAND;
}

int run_direct(std::string_view path, std::span<const std::string> args, const char* notice) {
  uint8_t* saved = scr_save(nullptr);
  bool notice_open = show_notice(notice ? notice : "") == 0;
  int started = start_program(path, args);
  if (notice_open) win_close();
  if (saved) {
    scr_restore(saved);
    scr_free(saved);
  }
  // What was typed while the program ran was meant for it.
  if (pc_key_waiting()) {
    play_tune(2, 20, "A");
    while (pc_key_waiting()) pc_read_key();
  }
  EventRecord dropped{};
  get_event(&dropped, EM_POLL | EM_NO_IDLE);
  return started < 0 ? -1 : 0;
}
