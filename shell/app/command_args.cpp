/*
 * Reads the command line in one pass from left to right into a QxArgs, and builds the help and
 * version texts. A line that cannot be used comes back as status 2 with the reason in `error`. The
 * overload for main drops the program's name and leaves the rest to the other one.
 */
#include "command_args.h"

#include <vector>

#include "handover.h"

#ifndef QX_VERSION
#define QX_VERSION "3.0.0"
#endif

namespace {

int refuse(QxArgs& out, std::string why) {
  out.error = std::move(why);
  return 2;
}

}  // namespace

int parse_qx_args(std::span<const std::string_view> args, QxArgs& out) {
  // A reused QxArgs starts clean here, but a refusal later on keeps the fields set before the bad
  // argument.
  out = QxArgs();
  // A starter's address comes alone; what follows it is not looked at.
  HandoverAddress a;
  if (!args.empty() && handover_parse(args[0], a) == 0) {
    out.handover = true;
    out.handover_arg = args[0];
    return 0;
  }
  int dirs = 0;
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // The first "--" ends the options and is dropped; after it even "-h" or a second "--" is taken
    // as a directory.
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "-h" || arg == "--help")) {
      out.help = true;
    } else if (options && (arg == "-V" || arg == "--version")) {
      out.version = true;
    } else if (options && arg == "--last-dir") {
      // The next argument is taken whatever it looks like, so "--last-dir -h" names a file "-h";
      // ++i keeps the loop from reading it again.
      if (i + 1 >= args.size() || args[i + 1].empty())
        return refuse(out, "option '--last-dir' needs a file name");
      out.last_dir_file = args[++i];
    } else if (options && arg.starts_with("--last-dir=")) {
      // 11 is the length of "--last-dir=".
      out.last_dir_file = arg.substr(11);
      if (out.last_dir_file.empty()) return refuse(out, "option '--last-dir' needs a file name");
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      return refuse(out, "unknown option '" + std::string(arg) + "'");
    } else if (dirs < 2) {
      // Empty is refused because "" in dirs already means that no directory was given.
      if (arg.empty()) return refuse(out, "an empty directory name");
      out.dirs[dirs++] = arg;
    } else {
      return refuse(out, "at most two directories, one for each panel");
    }
  }
  return 0;
}

int parse_qx_args(int argc, char** argv, QxArgs& out) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parse_qx_args(args, out);
}

std::string qx_usage_text() {
  return "Usage: qx [OPTION]... [DIR1 [DIR2]]\n"
         "A two-panel file manager for the terminal. DIR1 opens in the active panel, DIR2 in\n"
         "the other one.\n"
         "\n"
         "  --last-dir FILE  on leaving, write the active panel's directory into FILE\n"
         "  -h, --help       show this text and leave\n"
         "  -V, --version    show the version and leave\n"
         "\n"
         "qx SEG:OFF (two hexadecimal numbers) runs the shell for a resident starter that\n"
         "owns its settings block. See qx(1) and qx-files(5).\n";
}

std::string qx_version_text() { return "qx " QX_VERSION "\n"; }
