// The state of the copy or move in progress, shared by its pieces (not part of the interface).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fileops.h"
#include "screen.h"

// Everything one operation needs; set up by copy_or_move and meaningful only until it returns.
struct CopyOp {
  uint64_t total_bytes = 0;  // what is to be copied, less what was skipped
  uint64_t done_bytes = 0;   // written so far
  std::vector<char> buffer;  // the one block buffer of the operation
  int block = 0;             // its size in bytes
  std::vector<const char*> dest_stack;  // destination directories, the innermost last
  WindowSpec progress{};     // the progress window
  WindowSpec question{};     // questions and errors, with the operation's title
  bool progress_open = false;
  uint64_t started_ms = 0;
  uint32_t shown_seconds = 0xFFFFFFFF;
  bool copied = false;      // the last top-level file was copied (not renamed)
  bool incomplete = false;  // something of the top-level item was passed over
  bool renamed = false;     // the top-level item was renamed whole (a link)
  std::string top_dir;      // the directory the top-level item was copied into, if one
  std::string made;         // the file the top-level file was copied to, if one
  // Moved items whose sources go at the next sync of their copies: the entry and its copy.
  struct Pending {
    FileEntry* entry;
    std::string copy;
    bool dir;
  };
  std::vector<Pending> pending;
  uint64_t synced_bytes = 0;  // done_bytes at the last sync
};
extern CopyOp copy_op;

// --- the progress window ---
void progress_open();
void progress_close();
// The file being copied and where to, on rows 3 and 4.
void progress_names(const char* name, const char* destination);
// The current bar's background and label, before a file's first block.
void progress_start_file();
// Both bars, percentages and the bytes remaining after a block.
void progress_update(uint64_t file_done, uint64_t file_length);
// The elapsed time, redrawn when a second has passed.
void progress_tick();

// --- messages of the operation ---
// "Unable to Copy/Move" or "Disk FULL" in the error style, waiting for a key.
void copy_error(int message);
// The same with a second line naming the entry it is about.
void copy_error_named(int message, const char* name);
// Called after every block copied, when set (tests: to change the disk mid-copy).
extern void (*copy_block_hook)();
// True when the user pressed Esc since the last look; other keys are dropped.
bool copy_escape_pressed();
