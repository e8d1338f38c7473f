// The key table: every EventCode the shell answers, and the command it runs.
#pragma once
#include <cstdint>
#include <span>

struct KeyCommand {
  uint16_t code;
  void (*run)();
};

// The commands bound so far, in table order.
std::span<const KeyCommand> key_table();
// Runs the command of the event in settings.event; a plain character with no command goes to
// the command line. Returns false when nothing answers the code.
bool key_dispatch();

