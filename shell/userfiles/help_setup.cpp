/*
 * Points the help system at QX.HLP and opens topics from it, with a scoped keyword that names the
 * topic while a screen runs.
 */
#include "help_setup.h"

#include "help.h"
#include "host_dirs.h"
#include "settings.h"

int help_topic_base() { return settings.options & OPT_RUSSIAN ? HELP_RUSSIAN_TOPICS : 0; }

std::string help_file_path() {
  std::string found = host_program_data_file("QX.HLP");
  return found.empty() ? host_data_dir() + "QX.HLP" : found;
}

void help_prepare() {
  help_init(help_file_path().c_str(), 1);
  push_help_topic(0, nullptr, 1);
}

void help_command() {
  int id = open_help(help_file_path().c_str());
  if (id <= 0) return;
  show_topic(1 + help_topic_base(), 0, 0, 0, 0, HELP_COMMAND_FLAGS);
  close_help(id);
}

HelpKeyword::HelpKeyword(const char* word) : pushed_(push_help_topic(0, word, 0) == 0) {}

// A push that failed is not popped, as that would take off another topic.
HelpKeyword::~HelpKeyword() {
  if (pushed_) pop_help_topic(0);
}
