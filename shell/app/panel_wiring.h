// The panel commands of the key table that join subsystems, and the screen-size change.
#pragma once

struct CmdEntry;
struct Panel;

// The current entry of a panel as the command line sees it: 0, or -1 when it has none.
int current_entry_of(const Panel* panel, CmdEntry* out);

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
