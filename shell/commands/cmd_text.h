// The command-line text as the commands' own files read it (not part of the interface).
#pragma once

// The length of command_line (at most CMD_MAX, whether or not the field holds its end).
int cmd_length();
// cmd_cursor, at most the length.
int cmd_cursor();
