/*
 * Finds the help file, opens it for the help command and the topic stack, and gives the help code
 * its hooks. Topic numbers are shifted by a base that follows the language option.
 */
#include "help_setup.h"

#include <cstdio>
#include <cstring>

#include "help.h"
#include "settings.h"
#include "setup_file.h"
#include "ui_hooks.h"

namespace {

bool readable(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

// Handed over as a function, so a change of language counts from the next call.
int topic_base() { return settings.options & OPT_RUSSIAN ? HELP_RUSSIAN_TOPICS : 0; }

}  // namespace

std::string help_file_path() {
  char program[4096];
  if (setup_file_access.program_file(program, sizeof program) == 0) {
    // "/opt/qx/qx" leads to "/opt/qx/QX.HLP"; the + 1 keeps the slash.
    if (char* slash = std::strrchr(program, '/')) {
      std::string beside = std::string(program, static_cast<size_t>(slash - program + 1)) + "QX.HLP";
      if (readable(beside)) return beside;
    }
  }
  return QX_DATA_DIR "/QX.HLP";
}

void help_prepare() {
  help_init(help_file_path().c_str(), 1);
  push_help_topic(0, nullptr, 1);
}

void help_command() {
  int id = open_help(help_file_path().c_str());
  if (id <= 0) return;
  show_topic(1 + topic_base(), 0, 0, 0, 0, HELP_COMMAND_FLAGS);
  close_help(id);
}

void install_help_hooks() {
  help_set_topic_base(topic_base);
  ui_hooks.push_help_topic = push_help_topic;
  ui_hooks.pop_help_topic = pop_help_topic;
  ui_hooks.help_for = help_for;
}
