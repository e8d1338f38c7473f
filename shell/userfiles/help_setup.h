// The shell's help: QX.HLP found beside the program or in the installed data directory, context
// help for F1 bound on every pass, the Russian topics while the messages are Russian.
#pragma once
#include <string>

// Topics of the Russian help lie this much above the English ones.
constexpr int HELP_RUSSIAN_TOPICS = 1000;

std::string help_file_path();
// At the first wait of a pass: the context handler with topic 1 for F1.
void help_prepare();
// The help command (F1 without context help): topic 1 in a box with a shadow.
void help_command();
// The first topic of the help in the current language.
int help_topic_base();

// A help keyword for F1 while it lives: the topic of a screen that runs.
class HelpKeyword {
 public:
  explicit HelpKeyword(const char* word);
  ~HelpKeyword();
  HelpKeyword(const HelpKeyword&) = delete;
  HelpKeyword& operator=(const HelpKeyword&) = delete;

 private:
  bool pushed_;
};
