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
// The screen layer and the panels follow a new screen size (Alt-F9, a resized terminal).
void screen_size_changed();
// Resets the mouse driver for the screen as it is now and takes the user's mouse settings.
void mouse_start();
