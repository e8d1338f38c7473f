// The file panels: the ring of four panels and their management, the drawing of the panels
// and of their mini status lines, and the info view. Commands never draw the panels
// themselves: they set the Panel flags and the state bits, and the screen's pass honours them.
#pragma once
#include <string>
#include <cstdint>

#include "dos.h"
#include "entry_fields.h"
#include "file_table.h"
#include "inner_lines.h"
#include "panel.h"
#include "panel_hooks.h"
#include "panel_views.h"

// --- ring relations ---
// The next (previous) panel that is on, following the ring from p; p itself when none is.
Panel* next_panel_on(const Panel& p);
Panel* prev_panel_on(const Panel& p);
// A file list describes itself; an info, tree or quick view the previous panel that is on.
Panel* described_panel(const Panel& p);
// 0-3 counted from the ring start.
int panel_position(const Panel& p);
// Whether another panel that is on overlaps p's window.
bool panel_overlaps(const Panel& p);
bool panel_is_root(const Panel& p);

// --- management ---
// The drive's current directory into the path (for the active panel, the current drive into
// the drive number first); "X:\?" when the drive cannot be read. Sets OPT_ERROR_BOX.
void panel_take_current_dir(Panel& p);
// Selects the panel's drive and changes to its path, then takes the current directory.
void panel_make_dir_current(Panel& p);
// The new current entry (-1 for none): its name becomes the land-on name; the mini status
// line shows it.
void panel_set_current(Panel& p, int index);
void panel_set_view_mode(Panel& p, int mode);
// The number of entries the panel shows, after its window changed.
void panel_fit_view(Panel& p);
void panel_make_active(Panel& p);
// Ctrl-F1..F4 and Ctrl-P: a panel that is on goes off and loses its table, one that is off
// comes on.
void panel_switch(Panel& p);
// Ctrl-O, Ctrl-F, and the Options menu's mini status.
void panels_on_off();
void panels_full_screen();
void panels_mini_status();
// Ctrl-L (VIEW_INFO), Ctrl-T (VIEW_TREE), Ctrl-Q (VIEW_QUICK): the other panel's view.
void panel_other_view(int mode);
// Tab and Shift-Tab.
void panel_next_active();
void panel_prev_active();
// The drive of a panel, 0 for A: the drive's current directory becomes the panel's.
void panel_set_drive(Panel& p, int drive);
// The settings' drive table: 1 for every drive letter that exists.
void probe_drives();
// Ctrl-U: the active panel and the next one that is on exchange their contents.
void qx_swap_window();

// --- drawing ---
void qx_drawwindow(Panel& p);
void qx_drawcont(Panel& p);
void qx_drawfull_file(Panel& p);
void qx_drawbrif_file(Panel& p);
// Redraws the line (full view) or cell (brief view) of one entry, for cursor moves.
void panel_draw_entry(Panel& p, int index);
// Where an entry is drawn: row (1-based inside the frame) and column; false when not in view.
bool panel_entry_place(const Panel& p, int index, int& row, int& col);
// A full view wider than 40 columns shows the entries by their host names, and with
// OPT_HOST_NAMES every full and brief view does.
bool panel_shows_host_names(const Panel& p);
// The Options menu's host names: switches OPT_HOST_NAMES, sorts and redraws the panels.
void panels_host_names();
// Sorts every file panel again (the order by name follows OPT_HOST_NAMES) and redraws it.
void panels_resort();
// The name entry `index` shows, as quick search matches it, in UTF-8: its 8.3 name, or in a
// panel that shows host names its host name.
std::string panel_shown_name(const Panel& p, int index);
void qx_drawmini(Panel& p);
// A file of the panel's directory (or of the home directory) that was passed over because it
// is not the user's own (trust: DOS_TRUST_FOREIGN or DOS_TRUST_WRITABLE): the mini status line
// says so, once per file and directory, until the cursor moves or the directory changes.
void panel_note_passed_over(Panel& p, const char* name, int trust);
// A fresh start: nothing has been said.
void panel_forget_passed_over();

// The screen cell (row, column) where the active panel's cursor bar was last drawn, for the
// colour dialog.
extern int cursor_cell_row, cursor_cell_col;

// Country settings for dates, times and numbers; read once per pass.
extern DosCountry panel_country;
void panels_load_country();

// --- per ring position ---
struct BootFacts {
  char system[9];        // from the boot record, capitals, trailing spaces removed
  uint64_t total_bytes;  // 0 when unknown
  uint16_t sectors_per_track;
  uint32_t tracks;
};
// Volume label (without its dot) and boot-record facts of each ring position's drive.
extern char volume_labels[PANEL_COUNT][13];
extern BootFacts boot_facts[PANEL_COUNT];
// Reads the boot record of the panel's drive into its position's facts.
void read_boot_facts(const Panel& p);

// The memory figures of the info view in full: the settings block's 32-bit fields hold them
// only up to 4 GiB. Zero: the fields are shown.
struct MemoryFacts {
  uint64_t total_bytes, free_bytes;
};
extern MemoryFacts memory_facts;

// The active panel's path, for the trace log.
const char* panels_active_path();
