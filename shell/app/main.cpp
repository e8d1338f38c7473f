// qx: the two-panel file manager, in the terminal.
#include <cstdio>

#include "end_signal.h"
#include "shell_main.h"
#include "terminal.h"

int main(int argc, char** argv) {
  if (terminal_start() != 0) {
    std::fprintf(stderr, "qx: standard input and output must be a terminal\n");
    return 1;
  }
  int code = qx_run(argc, argv);
  terminal_stop(true);
  // Ended by a hang-up or a request to terminate: the status says which.
  return end_signal_status(code);
}
