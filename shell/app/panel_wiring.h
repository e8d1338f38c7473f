// Where the subsystems meet: the hooks of the panels and of the command line filled in with
// the pieces of the other subsystems, and the panel commands of the key table.
#pragma once

void install_panel_wiring();

// Key commands on the active panel.
void cmd_delete_files();     // F8
void cmd_delete_by_name();   // Shift-F8
void cmd_dir_sizes();        // Ctrl-F8
void cmd_reread();           // Ctrl-R
void cmd_many_lines();       // Alt-F9
// The screen layer and the panels follow a new screen size (Alt-F9, a resized terminal).
void screen_size_changed();
