// qx: the two-panel file manager, in the terminal.
#include <cstdio>

#include "command_args.h"
#include "end_signal.h"
#include "host_dirs.h"
#include "shell_main.h"
#include "terminal.h"

namespace {

// A text for stdout that must arrive: a full disk or a closed pipe is a failure.
int print(const std::string& text) {
  return std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  QxArgs args;
  if (parse_qx_args(argc, argv, args) != 0) {
    std::fprintf(stderr, "qx: %s\n%s", args.error.c_str(), qx_usage_text().c_str());
    return 2;
  }
  if (args.help) return print(qx_usage_text());
  if (args.version) return print(qx_version_text());
  for (const std::string& dir : args.dirs)
    if (!dir.empty() && host_real_dir(dir).empty()) {
      std::fprintf(stderr, "qx: %s: no such directory\n", dir.c_str());
      return 2;
    }
  if (terminal_start() != 0) {
    std::fprintf(stderr, "qx: standard input and output must be a terminal\n");
    return 1;
  }
  int code = qx_run(argc, argv);
  terminal_stop(true);
  // Ended by a hang-up or a request to terminate: the status says which.
  return end_signal_status(code);
}
