// F2: the user's menu of commands from QX.MNU.
#pragma once

// `file` null: QX.MNU of the current directory, else of the home directory (only there with
// `main_only`); otherwise a chained menu file, opened as named and silently skipped when it
// cannot be. Returns true when the chosen entry queued commands (command_queue, ST_RUN_QUEUE).
bool user_menu(const char* file, bool main_only);
