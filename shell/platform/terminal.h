// The terminal back end of the virtual PC: the real program in a terminal.
#pragma once

// Takes over the terminal (raw mode, alternate screen, key and mouse reporting). Returns 0, or
// -1 when standard input or output is not a terminal.
int terminal_start();
// Gives the terminal back as it was. Safe to call more than once; also runs at exit.
void terminal_stop();
