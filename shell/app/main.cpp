// qx: the two-panel file manager, in the terminal.
#include <cstdio>

#include "end_signal.h"
#include "pc.h"
#include "shell_main.h"
#include "terminal.h"

int main(int argc, char** argv) {
  if (int r = terminal_start(); r != 0) {
    std::fprintf(stderr, "%s\n",
                 r == -2 ? "qx: needs a full-screen terminal (TERM is unset, dumb or cannot "
                           "move the cursor)"
                         : "qx: standard input and output must be a terminal");
    return 1;
  }
  int code = qx_run(argc, argv);
  if (code == QX_EXIT_TOO_SMALL) {
    int rows = 0, cols = 0;
    terminal_size(rows, cols);
    terminal_stop(false);
    std::fprintf(stderr, "qx: needs a terminal of at least %dx%d; this one is %dx%d\n", PC_COLS,
                 PC_MIN_ROWS, cols, rows);
    return 1;
  }
  terminal_stop(true);
  // Ended by a hang-up or a request to terminate: the status says which.
  return end_signal_status(code);
}
