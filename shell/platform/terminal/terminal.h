// The terminal back end of the virtual PC: the real program in a terminal.
#pragma once

// Takes over the terminal (raw mode, alternate screen, key and mouse reporting). Returns 0, -1
// when standard input or output is not a terminal, or -2, before anything is written, when
// TERM names no full-screen terminal (unset, "dumb", no cursor addressing).
int terminal_start();
// Gives the terminal back as it was. Safe to call more than once; also runs at exit.
void terminal_stop();
// The same, leaving what the text screen shows on the terminal's normal screen (a program's
// last screen: the user's screen with the output of the commands it ran).
void terminal_stop(bool keep_screen);
// The terminal's size in cells as it was last seen.
void terminal_size(int& rows, int& cols);
