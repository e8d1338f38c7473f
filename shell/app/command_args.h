// The program's command line: options, the directories of the panels, the hand-over address.
#pragma once
#include <span>
#include <string>
#include <string_view>

struct QxArgs {
  bool help = false;
  bool version = false;
  bool handover = false;     // the first argument is a hand-over address (SEG:OFF)
  std::string handover_arg;  // that argument
  std::string dirs[2];       // the active panel's and the other panel's directory, or ""
  std::string last_dir_file;  // --last-dir: where the active panel's directory goes on exit
  std::string error;          // why the line was refused ("" when it was not)
};

// Reads the arguments after the program's name. 0, or 2 with `error` set (the exit status of
// a command line that cannot be used).
int parse_qx_args(std::span<const std::string_view> args, QxArgs& out);
// The same for main's arguments.
int parse_qx_args(int argc, char** argv, QxArgs& out);

// What --help prints, and --version.
std::string qx_usage_text();
std::string qx_version_text();
