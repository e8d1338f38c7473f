// The console as the shell writes to it: text goes to the user's screen (what commands wrote,
// kept behind the panels) and shows at once on the text screen, as console output does on a PC.
#pragma once
#include <string_view>

// Writes code page 866 text at the console cursor ("\n" ends a line, "\r" returns).
void console_write(std::string_view text);
// The console cursor, 1-based.
void console_cursor(int& row, int& col);
// Puts the user's screen on the text screen (page 0) with the cursor where it stands.
void console_show();
// Makes the user's screen what page 0 shows now, cursor included: what the shell drew for a
// command (its prompt and command line) stays there when the command writes below it.
void console_take_screen();
