// Running programs: auxiliary programs start directly while the shell's screen waits.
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

int start_program(std::string_view path, std::span<const std::string> args) {
  if (command_hooks.start_program) return command_hooks.start_program(path, args);
  return run_direct_host(path, args);
}

}  // namespace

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
