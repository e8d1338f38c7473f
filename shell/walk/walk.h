// The directory walker, and the progress line that long walks show.
#pragma once
#include <cstdint>

#include "dos.h"

// Called for every directory of a walk with its path; 0 goes on, anything else keeps the walk
// out of that directory's subdirectories.
using WalkVisitor = int (*)(const char* path, void* context);
// Visits `start` and then, in pre-order, every directory below it (with `one_level` only its
// direct subdirectories). Symbolic links, other file systems and pseudo file systems are never
// entered, nor is a start that is one of them; directories whose path would pass the DOS limit
// are passed over. 0, or -1 when the start cannot be walked (nothing was visited).
int walk_tree(const char* start, WalkVisitor visit, void* context, bool one_level = false);
// Called for every entry a walk finds (not "." and ".."), with the directory it is in; 0 goes
// on, anything else ends the whole walk.
using EntryVisitor = int (*)(const char* dir, const DosFind& entry, void* context);
// Lists `start` and every directory below it once, in pre-order, with the find mask `mask`, and
// visits each entry: a directory's entries before anything below it. Directories are entered
// as walk_tree enters them. 0, 1 when a visitor ended the walk, or -1 as walk_tree.
int walk_entries(const char* start, uint8_t mask, EntryVisitor visit, void* context);

// Shows a line in the open status window and, at most ten times a second, on the terminal
// as well: a long walk never waits for input, and the screen is otherwise shown only then.
void status_progress(const char* text);
// True at most ten times a second: then a long walk draws what it shows and calls pc_flush.
bool progress_due();
