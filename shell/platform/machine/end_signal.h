// The signal that ends the program: a hang-up of its terminal or a request to terminate.
#pragma once

// Handlers for SIGHUP and SIGTERM that note the signal and let the program leave its loop.
void end_signal_install();
// Notes a signal as if it had come (a terminal found gone by an end of input: SIGHUP).
// Async-signal-safe; the first one noted is kept.
void end_signal_note(int sig);
// A descriptor the handlers write a byte to, so a program asleep in poll wakes (-1: none).
void end_signal_wake_fd(int fd);
// The signal noted, 0 while none came.
int end_signal();
// A program's exit status: 128 + the signal that ended it, else `code`.
int end_signal_status(int code);
// Called by the terminal's wait once input is closed: a loop that never looks at closed input
// would spin for ever on a terminal that is gone, so a second after the signal was noted the
// program leaves with its status from wherever it is (the exit handlers restore what they can).
void end_signal_leave_if_stuck();
