// The Panel record: one of the four panels kept in a ring. Its image is written into QX.INI,
// so the layout is fixed. References to other panels are ring slot numbers 1-4 (0 = none);
// the file-table references belong to the file table and are opaque here.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "screen.h"

// Panel flags (low 16 bits used).
enum : uint32_t {
  PF_ON = 0x001,               // shown
  PF_REDRAW = 0x002,           // redraw the contents
  PF_REDRAW_FRAME = 0x004,     // redraw frame and title only
  PF_REREAD = 0x008,           // re-read the directory at the next drawing
  PF_FILE_LIST = 0x010,        // the view mode is brief or full
  PF_USER_POSITIONED = 0x020,  // moved or resized by hand; automatic geometry leaves it
  PF_DIR_SIZES = 0x040,        // directory sizes computed and shown
  PF_MOVING = 0x080,           // the next drawing saves the whole screen first
  PF_LABEL_KNOWN = 0x100,      // the drive's volume label is known
};

enum : uint8_t { VIEW_BRIEF = 0, VIEW_FULL = 1, VIEW_INFO = 2, VIEW_TREE = 3, VIEW_QUICK = 4 };
enum : uint8_t { SORT_NAME = 0, SORT_EXTENSION = 1, SORT_TIME = 2, SORT_SIZE = 3, SORT_UNSORTED = 4 };
enum : uint8_t { FILTER_ALL = 0, FILTER_PROGRAMS = 1, FILTER_CUSTOM = 2 };

constexpr int PANEL_COUNT = 4;
constexpr int MASK_BYTES = 13;
constexpr int MASK_HISTORY_SLOTS = 8;
constexpr int PANEL_PATH_BYTES = 70;

#pragma pack(push, 1)
struct DiskSpace {
  uint16_t free_clusters, total_clusters, bytes_per_sector, sectors_per_cluster;
};

struct Panel {
  uint32_t next;                 // ring successor
  uint32_t prev;                 // ring predecessor
  WindowSpec window;             // frame style 2, title at the panel's own text
  uint32_t flags;                // PF_*
  uint16_t drive;                // 1 for A
  char title[40];                // as last drawn
  char path[PANEL_PATH_BYTES];   // "X:\dir" without trailing backslash, root "X:\"
  char group_mask[MASK_BYTES];   // default "*.*"
  uint8_t view_mode;             // VIEW_*
  uint8_t sort_mode;             // SORT_*
  uint8_t prev_view_mode;        // where info, tree and quick view return to
  uint32_t current_entry;        // file-table references
  uint32_t file_table;
  uint32_t first_shown;
  uint32_t marked_names;
  uint16_t entry_count;
  uint16_t marked_count;
  uint32_t total_size;
  uint32_t files_read;
  DiskSpace disk;                // of the drive the info view describes
  uint8_t marked_fg;
  uint8_t current_bg;            // current file and active title
  uint8_t current_fg;
  uint8_t reserved_0c5;
  uint16_t visible_count;        // entries that fit in the panel
  char land_on[14];              // name the cursor lands on after the next read
  char filter_mask[MASK_BYTES];  // custom filter
  uint8_t filter_kind;           // FILTER_*
  char hook_dir[PANEL_PATH_BYTES];
  char mask_history[MASK_HISTORY_SLOTS][MASK_BYTES];  // oldest first
};
#pragma pack(pop)

static_assert(sizeof(Panel) == 402);
static_assert(offsetof(Panel, next) == 0x000);
static_assert(offsetof(Panel, prev) == 0x004);
static_assert(offsetof(Panel, window) == 0x008);
static_assert(offsetof(Panel, flags) == 0x01A);
static_assert(offsetof(Panel, drive) == 0x01E);
static_assert(offsetof(Panel, title) == 0x020);
static_assert(offsetof(Panel, path) == 0x048);
static_assert(offsetof(Panel, group_mask) == 0x08E);
static_assert(offsetof(Panel, view_mode) == 0x09B);
static_assert(offsetof(Panel, sort_mode) == 0x09C);
static_assert(offsetof(Panel, prev_view_mode) == 0x09D);
static_assert(offsetof(Panel, current_entry) == 0x09E);
static_assert(offsetof(Panel, file_table) == 0x0A2);
static_assert(offsetof(Panel, first_shown) == 0x0A6);
static_assert(offsetof(Panel, marked_names) == 0x0AA);
static_assert(offsetof(Panel, entry_count) == 0x0AE);
static_assert(offsetof(Panel, marked_count) == 0x0B0);
static_assert(offsetof(Panel, total_size) == 0x0B2);
static_assert(offsetof(Panel, files_read) == 0x0B6);
static_assert(offsetof(Panel, disk) == 0x0BA);
static_assert(offsetof(Panel, marked_fg) == 0x0C2);
static_assert(offsetof(Panel, current_bg) == 0x0C3);
static_assert(offsetof(Panel, current_fg) == 0x0C4);
static_assert(offsetof(Panel, visible_count) == 0x0C6);
static_assert(offsetof(Panel, land_on) == 0x0C8);
static_assert(offsetof(Panel, filter_mask) == 0x0D6);
static_assert(offsetof(Panel, filter_kind) == 0x0E3);
static_assert(offsetof(Panel, hook_dir) == 0x0E4);
static_assert(offsetof(Panel, mask_history) == 0x12A);

// The four records; ring references name them by slot (1-4).
extern std::array<Panel, PANEL_COUNT> panel_records;

// The record of a reference, or null for 0 and anything out of range.
Panel* panel_at(uint32_t ref);
uint32_t panel_ref(const Panel* p);
// Links the records in this order, both ways round, and makes the first the ring start.
void link_ring(const std::array<Panel*, PANEL_COUNT>& order);
// link_ring in slot order: 1 -> 2 -> 3 -> 4 -> 1.
void relink_panels();
// The four records in ring order from the ring start; slot order when the links are broken.
std::array<Panel*, PANEL_COUNT> ring_order();
Panel* ring_start();
Panel* active_panel();
Panel* ring_next(const Panel* p);
Panel* ring_prev(const Panel* p);
// Panel n (1-4): the n-th record from the ring start.
Panel* panel_n(int n);

// The file-list flag follows the view mode.
void derive_file_list_flag(Panel& p);
// Terminates every text and brings modes, coordinates and counts into range.
void sanitize_panel(Panel& p);
// Window geometry of every panel after a change of screen size, views or layout options.
void panel_geometry();
