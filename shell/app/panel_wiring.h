// The panel commands of the key table that join subsystems, and the screen-size change.
#pragma once
#include <cstdint>

struct CmdEntry;
struct Panel;

// Enter, Shift-Enter or Alt-Enter (`code`, an EventCode) on the active panel; `from_key` is
// false for the double click, which never runs typed text.
void enter_key(Panel* panel, uint16_t code, bool from_key);
// Enter (of the kind `code` says) on a file entry.
void run_file(Panel* panel, const CmdEntry& entry, uint16_t code);
// Ctrl-J, Ctrl-Enter: the active panel's current entry, as a word the host shell takes as
// that one file, then a space unless in overtype mode.
void cmd_insert_name();
// Esc: clears the command line; on an empty one, panels on or off instead.
void cmd_escape();

// Key commands on the active panel.
void cmd_delete_files();     // F8
void cmd_delete_by_name();   // Shift-F8
void cmd_dir_sizes();        // Ctrl-F8
void cmd_reread();           // Ctrl-R
void cmd_many_lines();       // Alt-F9
// Alt-F6: the directory history; a path taken with Ctrl-Enter is typed into the command line
// with a space after it (none in overtype mode).
void cmd_dir_history();
// The screen layer and the panels follow a new screen size (Alt-F9, a resized terminal).
void screen_size_changed();
// The same while boxes are open (the toolkit's lay_out_screen hook): the screen under them is
// laid out and drawn at once.
void screen_laid_out_under_boxes();
// Resets the mouse driver for the screen as it is now and takes the user's mouse settings.
void mouse_start();
