// File operations: directory sizes, the critical disk-error handler, delete and make
// directory, the re-read requests by drive, copy, move and rename.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dos.h"
#include "file_table.h"
#include "panel.h"

// --- directory sizes ---
// The bytes of all files below a directory, hidden and system files included.
uint64_t dir_tree_size(const char* path);
// The size of one directory entry `name` of the directory `dir`, with its line in the status
// window, which is opened on the first call (`window_open` tells; the caller closes it).
uint64_t calc_dir_size(const char* dir, const char* name, bool& window_open);
// The sizes of a panel's directory entries (only `only`, when given); from now on the panel
// shows them in place of the directory label. Names beginning with '.' get 0.
void calc_dir_sizes(Panel& p, FileEntry* only);

// --- critical disk errors ---
// On: the shell's handler answers critical errors and OPT_ERROR_BOX is set; off: the handler
// that was there before comes back.
void error_handler_install(bool on);
// The handler itself (a DosCriticalHook): with OPT_ERROR_BOX the Retry/Abort question, else
// OPT_DISK_ERROR and fail.
int critical_error(int code, int drive, bool writing);
// The drive (0 = A) and the catalogue text of the last critical error.
int disk_error_drive();
const char* disk_error_text();
// Clears OPT_DISK_ERROR before a call whose failure matters ...
void disk_error_clear();
// ... and tells afterwards whether it failed through the handler.
bool disk_error_happened();
// "Can't read disk in drive X:": 1 when the user gave a drive (the panel now uses it, its path
// refreshed and its flags set for reading), 0 on Esc. Only letters of existing drives pass.
int disk_retry_dialog(Panel* panel);
// Throws away the keys typed ahead, with the short tune when there were any and `beep` is set.
void discard_typeahead(bool beep);

// --- re-reading ---
// Every shown panel whose path is on the drive gets its re-read and redraw flags.
void reread_drive_panels(char drive);

// --- delete and make directory ---
enum : uint8_t {
  DF_ERROR = 0x01,      // a removal failed for another reason than a directory not empty
  DF_DELETED = 0x02,    // something was removed
  DF_ALL = 0x04,        // the user answered All: no more questions
  DF_CANCELLED = 0x08,  // the user cancelled a NOT EMPTY question
  DF_TOO_DEEP = 0x10,   // a directory lay past the path limit (said once)
};
// Module state of the command in progress.
extern uint8_t delete_flags;
// Set when a deletion opened the status window; whoever started it closes the window.
extern bool delete_status_open;

// Deletes `name` in `dir` (an empty name: `dir` itself names the object; an empty dir: the
// current directory): a directory with everything below it, asking about a non-empty
// directory and a protected file unless DF_ALL. `attr` is the entry's attribute byte; the
// protection bits are cleared in it when the file is deleted anyway. Nothing happens for a
// name beginning with '.', a drive root, or while DF_ERROR or DF_CANCELLED is set. 0 when the
// entry went or nothing was done, -1 when the last call failed, 0 or 1 for an answer.
int delete_entry(const char* dir, const char* name, uint8_t& attr, bool confirm);

// One row of a panel's table as the delete command sees it.
struct DeleteRow {
  const char* name;
  uint8_t attr;
  bool marked;
};
// Deletes an entry the user already chose to lose (a moved source, a file in the way of a
// rename): no questions, and the status window it opens is closed again. False when it failed.
bool delete_quietly(const char* dir, const char* name, uint8_t attr);
// "3 files and 1 Directories", as the delete and copy questions count a selection.
std::string selection_counts(int files, int dirs);

// F8: deletes the marked rows of the panel, or the row `current` when none is marked, with
// the questions; sets the panel's land-on name; re-reads the drive's panels when something
// went. Returns delete_flags.
int delete_rows(Panel* panel, std::span<DeleteRow> rows, int current);
// Shift-F8: deletes a file or directory whose name or path the user types; `prefill` is the
// name under the cursor when that is a file (null or empty otherwise). A typed path is asked
// about and deleted under its full name. Returns delete_flags.
int delete_by_name(Panel* panel, const char* prefill);
// F7: asks for a name and makes the directory; the cursor lands on it. 0, -1 cancelled,
// -2 the directory could not be made.
int make_directory(Panel* panel);

// --- copy, move and rename ---
enum : uint8_t {
  CM_COPY = 0,    // sources stay
  CM_RENAME = 1,  // same drive: a rename first, a copy (then the source goes) when it fails
  CM_MOVE = 2,    // another drive: copy, then delete each source
};
enum : uint8_t {
  CF_DISK_FULL = 0x01,      // a write fell short: every later item is passed over
  CF_FAILED = 0x02,         // a critical error or a target that cannot be made: the same
  CF_OVERWRITE_ALL = 0x04,  // All was answered: no more overwrite questions
  CF_SKIP = 0x10,           // the rest of the current top-level item is passed over
};
// Module state of the operation in progress.
extern uint8_t copy_mode;
extern uint8_t copy_flags;
constexpr int COPY_TARGET_MAX = 69;  // characters of a typed or chosen target

// F5 (CM_COPY) and F6 (CM_RENAME) on the active panel: its marked entries, or the current one.
void copy_or_move(int mode);
// The target prompt over the paths of the shown panels, F10 for the tree: the length of the
// path put into `target` (COPY_TARGET_MAX + 1 bytes), or 0 or less when cancelled.
int copyg(const char* title, const char* prompt, char* target);
// Copies (or in CM_RENAME renames) the entry of `source_dir` into `destination` (a directory,
// or for a single file possibly a new name); `top` for the items the user chose. Results are
// left in copy_flags and in the entry's mark, which is cleared when the entry was done.
void qx_copmov(const char* source_dir, FileEntry& entry, const char* destination, bool top);
// Copies every entry of a directory into the innermost destination directory.
void copy_dir_contents(const char* source_dir);
// Ctrl-F6: renames the current entry by editing its name where it stands.
void rename_in_place();

// --- attributes ---
// Sets the bits `set` and clears the bits `clear` of the file `entry` names in `dir`; the entry
// takes the attributes the file has afterwards, whatever the write managed. 0 or the error.
int change_attributes(const char* dir, FileEntry& entry, uint8_t set, uint8_t clear);
// Ctrl-A: the attribute boxes for the current file, or for the marked files (directories are
// passed over; a group shows the bits all its files have and changes only the boxes the user
// changed), written back with a message for what could not be written. When the user chose
// Set (the panel is then re-sorted and redrawn): 1 for the current file, 2 for marked files;
// 0 when nothing was done.
int edit_attributes(Panel* panel);

// --- find file ---
// One hit: its line as the find window lists it (the path, padded to 45 columns, the size
// column and the date as the panels show them).
struct FindHit {
  std::string line;
  size_t path_len;  // the line begins with the path "X:\DIR\NAME"
  bool dir;
  std::string shown;  // the line as the list shows it (UTF-8): a name by its host name
};
constexpr int FIND_HITS_KEPT = 1999;
// One search: a name matches the pattern by the program's wildcard rules, or, for a pattern
// without wildcards, when it begins with the pattern. Volume labels and names beginning with
// '.' are passed over.
struct FindSearch {
  std::string pattern;
  std::vector<FindHit> hits;
  bool stop = false;  // set by the limit, by the memory, or by the caller's progress call
  bool lost = false;  // hits may be missing: the table filled up or memory ran out
  // Called after each entry, with its directory; may set stop.
  void (*progress)(FindSearch& s, const char* dir) = nullptr;
  void* context = nullptr;
};
// Searches `root` ("X:\") and everything below it, adding hits until FIND_HITS_KEPT are held
// (then stop and lost are set). 0, or -1 when the root cannot be read.
int find_below(FindSearch& s, const char* root);
// Alt-F7: the pattern and the drive question, the search with its hit list, and the active
// panel sent to the hit chosen. The index of the hit chosen, or -1.
int find_file();
