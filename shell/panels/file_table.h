// A panel's file table: the filtered, sorted entries of its directory, the marks carried over
// re-reads by name, and the directory history. The Panel record holds 32-bit references to the
// table, its entries and the marked-names list; the blocks themselves are kept here.
#pragma once
#include <cstdint>
#include <string>

#include "panel.h"

enum : uint8_t {
  FE_MARKED = 0x01,   // marked by the user
  FE_HAS_EXT = 0x02,  // the name contains a dot
};

// One row of a file table. Not a file format: sizes are 64-bit.
struct FileEntry {
  uint8_t attr;    // DOS_A_*
  uint16_t time;   // packed: hours << 11 | minutes << 5 | seconds / 2
  uint16_t date;   // packed: (year - 1980) << 9 | month << 5 | day
  uint64_t size;   // bytes; a directory 0 or its computed size
  char name[13];   // 8.3, directories in capitals, files in small letters, zero-filled
  uint8_t base_len;  // characters before the dot, or the whole length
  uint8_t flags;     // FE_*
};

constexpr int FILE_TABLE_ROWS = 1002;
// Reading stops, with message 301, once a table holds more entries than this.
constexpr int FILE_TABLE_LIMIT = 1000;
constexpr int MARKED_NAME_BYTES = 14;

// --- the table of a panel ---
// The entries, or null when the panel has none allocated.
FileEntry* panel_files(const Panel& p);
// The number of entries (0 without a table).
int panel_file_count(const Panel& p);
// Index of the current entry (the cursor) and of the first shown one; -1 without entries.
int panel_current(const Panel& p);
int panel_first_shown(const Panel& p);
// Stores the first shown entry (clamped into the table).
void panel_set_first_shown(Panel& p, int index);
// The totals of the files read, 64-bit; the Panel record keeps them saturated to 32 bits.
uint64_t panel_total_size(const Panel& p);
uint32_t panel_files_read(const Panel& p);
// The names of the marked-names list (count in the Panel's marked_count), or null.
const char (*panel_marked_names(const Panel& p))[MARKED_NAME_BYTES];

// --- allocation ---
// 0, or -1 when the memory cannot be had. An existing table is released first.
int qx_allocfiles(Panel& p);
// Saves the marked names, releases the table, clears the count and both totals.
void qx_freefiles(Panel& p);
// Replaces the marked-names list by the names of the entries marked now, in table order.
// 0, or -1 when the memory cannot be had.
int qx_getselfiles(Panel& p);
void qx_freeselfiles(Panel& p);
// Releases the tables and lists of all panels and the tree data; requests a full redraw and
// re-read. The argument is not used.
void qx_freeallfiles(int flag);

// --- reading ---
// Reads the panel's directory when it is marked for re-reading or ST_REREAD is set.
void qx_readwindow(Panel& p);
// Marks the panel for re-reading and redrawing at the next drawing.
void qx_rereadwindow(Panel& p);
// Whether an item found in the directory is listed (the filter of the panel and the options).
// `host` takes DOS_HOST_* bits: an executable host file counts as a program.
bool panel_accepts(const Panel& p, const char* name, uint8_t attr, uint8_t host);

// --- sorting ---
// Negative when a comes first, positive when b does, 0 when they are equal.
int compare_entries(const FileEntry& a, const FileEntry& b, int sort_mode, bool subdir_sizes);
// Sorts the table unless the sort mode is unsorted.
void panel_sort(Panel& p);
// Stores the mode and marks the panel for redrawing; unsorted re-reads, the others sort now.
void panel_set_sort_mode(Panel& p, int mode);

// --- directory history ---
// Adds the panel's path (in capitals) as the newest entry; roots and paths too long for a
// slot are not recorded.
void record_directory(const Panel& p);
// The Alt-F6 picker over the history: Enter goes there in the active panel. 0 when a
// directory was chosen, -1 otherwise; Ctrl-Enter leaves the path to type in to_type (else
// it is left empty).
int dir_history_pick(std::string& to_type);
