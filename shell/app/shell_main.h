// The program: start-up, the passes of the shell and what runs between them.
#pragma once

// Runs qx on whatever virtual-PC back end is installed, with the arguments of the program's
// command line (command_args.h): the hand-over address, or the panels' directories and
// --last-dir. Returns the exit code.
int qx_run(int argc, char** argv);

// The file descriptors commands are relayed between (the real terminal; tests give a pty).
void qx_set_command_terminal(int in_fd, int out_fd);

// The product's banner line, printed on the console at the first pass.
extern const char qx_banner[];
