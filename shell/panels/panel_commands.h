// The commands of the file panels that the keys and the mouse run: cursor moves, directory
// moves, marking, and the drive choice. A null panel means the active one. Each command acts
// only on a panel that shows a file list with entries while the panels are on.
#pragma once

#include "panel.h"

struct CmdEntry;

// The current entry of a panel as the command line sees it: 0, or -1 when it has none.
int current_entry_of(const Panel* panel, CmdEntry* out);

// --- cursor moves (Down, Up, PgDn, PgUp, Home, End, Right, Left, Ctrl-Up, Ctrl-Down) ---
// Down, Up, Right and Left answer false when the key is not the panel's (the panels or the
// panel are off, or Right and Left outside the brief view): the key table gives it to the
// command line then.
bool panel_down(Panel* p = nullptr);
bool panel_up(Panel* p = nullptr);
void panel_pgdn(Panel* p = nullptr);
void panel_pgup(Panel* p = nullptr);
void panel_home(Panel* p = nullptr);
void panel_end(Panel* p = nullptr);
bool panel_right(Panel* p = nullptr);
bool panel_left(Panel* p = nullptr);
void panel_ctrl_up(Panel* p = nullptr);
void panel_ctrl_down(Panel* p = nullptr);

// --- directories ---
// Enters the directory entry `index` names (".." the parent, landing on the directory left).
void panel_enter_directory(Panel& p, int index);
// The same by name, for the command line's Enter on a directory.
void panel_enter_named(Panel* p, const char* name);
// Ctrl-PgDn: the current entry's directory.
void panel_ctrl_pgdn(Panel* p = nullptr);
// Ctrl-PgUp and Ctrl-\ of the active panel.
void panel_parent_dir();
void panel_root_dir();

// --- marking ---
// Ins.
void panel_toggle_mark(Panel* p = nullptr);
// Ctrl-F9: files only.
void panel_invert_marks(Panel* p = nullptr);
enum { GROUP_UNSELECT = 0, GROUP_SELECT = 1, GROUP_UNSELECT_DIRS = 2, GROUP_SELECT_DIRS = 3 };
// The mask dialog, then the marks.
void panel_group_select(Panel* p, int mode);
void group_select_plus();        // grey +
void group_select_minus();       // grey -
void group_select_plus_dirs();   // Shift + grey +
void group_select_minus_dirs();  // Shift + grey -
// Puts a mask into the panel's history: an equal one moves to the newest place, the oldest
// falls out of a full history.
void mask_history_add(Panel& p, const char* mask);

// --- drives ---
// The drive box of a panel (Alt-F1, Alt-F2, Alt-1..4 with panel_n) and the change.
void choose_drive(Panel* p = nullptr);
// The button text of the drive box and the index of the panel's own drive among the buttons.
int drive_buttons(const Panel& p, char* out, int size, int* own);
