// The directory tree of one drive: the cache file X:\TREEINFO.QXD and its node array, the only
// way the shell makes, removes and renames directories, the tree lines and the tree picker.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dos.h"
#include "panel.h"
#include "pick_list.h"

// One record of TREEINFO.QXD, as stored: the file is these records and nothing else. Record 0
// is the drive's root (empty name); 0 as a link means none.
#pragma pack(push, 1)
struct TreeNode {
  char name[14];   // zero-terminated and zero-padded, at most 13 characters
  uint16_t next;   // the next directory of the same parent
  uint16_t child;  // the first subdirectory
};
#pragma pack(pop)
static_assert(sizeof(TreeNode) == 18);
static_assert(offsetof(TreeNode, next) == 14 && offsetof(TreeNode, child) == 16);
static_assert(std::endian::native == std::endian::little, "the file's numbers are little-endian");

// --- the tree held in memory (one drive at a time) ---
// The drive letter of the held tree, 0 when none.
char tree_drive();
int tree_count();
const TreeNode* tree_nodes();
// The largest node buffer asked for, in records (1 to 65535, the default).
void tree_set_capacity(int records);

// The file panel a panel stands for: itself when it is a file list, else the nearest shown
// file list before it in the ring (the panel itself when there is none).
Panel* tree_steered_panel(Panel* panel);
// Makes the tree of the panel's drive available: held already, read from the cache file, or
// (with `build`) scanned and written. A file that is damaged is deleted and, with `build`,
// scanned again. Afterwards tree_drive() is not 0 when a tree is there.
void tree_load(bool build, Panel* panel);
// Frees the node buffer and forgets the drive.
void tree_forget();
// Deletes the cache file of the path's drive (or the active panel's) and forgets the tree.
// 0 when the file existed, else the negative result of looking it up.
int tree_cache_drop(const char* path);

// --- directories ---
// Make and remove a directory; on success the drive's cache is dropped. The disk services'
// result (0 = success).
int tree_mkdir(const char* path, int naming = DOS_NAME_KNOWN);
int tree_rmdir(const char* path);
// The directory for a copy of `source` (as dos_mkdir_copy: 0 made, 1 there already, or the
// negative error); `path` becomes its DOS path. A directory made drops the drive's cache.
int tree_mkdir_copy(std::span<char> path, const char* source);
// Renames a file or directory after expand_wildcard_name on the target (which receives the
// expanded name); a renamed directory drops the caches of both drives. 0, or -1.
int tree_rename(const char* source, std::span<char> target, int naming = DOS_NAME_KNOWN);
// A target name of at most 12 characters with '*' or '?' is filled in from the last name of
// the source path ("READ.ME" and "*.BAK" give "READ.BAK"); any other target stays as it is.
// The result never passes 12 characters and never reads past the end of the source name.
void expand_wildcard_name(const char* source, std::span<char> target);
// Appends the path of node n ("\DOS\BIN"; nothing for the root) to `out`, which the caller
// filled with "X:". The new length, or -1 (no such node, or no room).
int node_path(int n, char* out, size_t size);

// --- tree lines and the picker ---
// One line per node in node order: "\" for the root, the others indented with "│  " and
// "   " under their ancestors and "├──" or "└──" before the name.
struct TreeLines {
  std::vector<char> text;
  std::vector<const char*> lines;
};
// The lines of the held tree; their count.
int tree_build_lines(TreeLines& out);
// The line of a full path "X:\DIR\SUB" (any case): 0 for a root and when no line matches.
int tree_line_of_path(const char* path);
// Moves the bar of a list of tree lines to the first line whose name begins with `text` (any
// case), from the bar (after it with `from_next`) to the end and then from the top; the view
// follows. The line found, 0 when none.
int speed_search(ListSpec& list, const char* text, bool from_next);
// The picker window over the panel's tree: on acceptance `out` gets "X:" and the chosen
// directory's path ("X:" alone for the root) and the result is 1; otherwise `out` is left
// as it was and the result is 0.
int tree_pick(Panel* panel, char* out, size_t size);
// Alt-F10: tree_pick for the active panel, which goes to the chosen directory. 1 when it went.
int tree_goto();
// A panel in the tree view (Ctrl-T): draws the tree in the panel's box and, without
// `draw_only`, runs it until the user leaves; a key or click it does not handle is put back
// for the main loop. Enter or a resting bar ("Auto change dir") sends the steered file panel
// to the highlighted directory.
void tree_panel_view(Panel& panel, bool draw_only);
// After a panel's view or drive changed: a tree held for another drive is forgotten.
void tree_refresh(Panel& panel);

// The tree and the quick view registered with the panels as the views of VIEW_TREE and
// VIEW_QUICK; once at start.
void tree_register_views();
