// The SettingsBlock: every global setting and most of the shell's run-time state in one record
// of fixed layout. QX.INI and the hand-over block are raw images of it, so the offsets are the
// file format. Reference fields are 32-bit: panel references are ring slots (panel.h), the
// program path is a reference of set_program_path; the others are opaque here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "panel.h"

// Option flags (`options`), persistent unless marked transient.
enum : uint32_t {
  OPT_PANELS_ON = 0x1,
  OPT_KEY_BAR = 0x2,
  OPT_EXTERNAL_EDITOR = 0x4,
  OPT_CLOCK = 0x8,
  OPT_MINI_STATUS = 0x10,
  OPT_FULL_SCREEN = 0x20,
  OPT_INS_MOVES_DOWN = 0x40,
  OPT_OVERTYPE = 0x80,
  OPT_PATH_PROMPT = 0x100,
  OPT_MANY_LINES = 0x200,  // computed at every start
  OPT_SHOW_HIDDEN = 0x400,
  OPT_AUTO_CHANGE_DIR = 0x800,
  OPT_AUTO_SAVE = 0x1000,
  OPT_LEFT_MOUSE = 0x2000,
  OPT_MENU_BAR = 0x4000,
  OPT_AUTO_MENUS = 0x8000,
  OPT_DISK_ERROR = 0x10000,  // transient
  OPT_LOADED = 0x20000,
  OPT_HOST_NAMES = 0x40000,  // every full and brief panel lists host names (off: 8.3 at 40 columns)
  OPT_RUN_MENU_NOW = 0x80000,  // transient
  OPT_SUBDIR_SIZES = 0x100000,
  OPT_ERROR_BOX = 0x200000,  // transient
  OPT_SHOW_ABOUT = 0x400000,
  OPT_RUSSIAN = 0x800000,
  OPT_WINDOW_ITEMS = 0x1000000,
  OPT_HOOK_PENDING = 0x2000000,  // transient
  OPT_KEEP_CURSOR = 0x4000000,   // transient
  OPT_NO_EXPLODE = 0x8000000,
  OPT_NO_CTRLALTDEL = 0x10000000,  // stored and handed over only
  OPT_SILENCE = 0x20000000,
};

// Run-time requests (`state`).
enum : uint32_t {
  ST_REDRAW_ALL = 0x1,
  ST_REREAD = 0x2,
  ST_RUN_COMMAND = 0x4,
  ST_QUIT = 0x8,
  ST_REDRAW_KEYBAR = 0x10,
  ST_RUN_QUEUE = 0x20,
  ST_RESET_USER_COLOURS = 0x40,
  ST_SYNC_DIR = 0x80,
  ST_RETURNED = 0x100,
  ST_SAVE_PENDING = 0x200,
  ST_DIROPEN_FOUND = 0x400,
  ST_DIRCLOSE_PENDING = 0x800,
  ST_NO_HISTORY = 0x1000,  // command_line is a counted text
  ST_TRACE = 0x2000,
  ST_SCREEN_CHANGED = 0x8000,  // the screen size changed since the last event wait
  ST_TSR_LEFT = 0x10000,
  ST_REDRAW_CMDLINE = 0x20000,
};
// What the event wait clears before it reads: ST_SCREEN_CHANGED and the whole upper word,
// ST_TSR_LEFT (taken just before) and ST_REDRAW_CMDLINE among it.
constexpr uint32_t ST_CLEARED_BY_WAIT = ST_SCREEN_CHANGED | 0xFFFF0000u;

constexpr uint32_t OPT_DEFAULTS = 0x842057B;

// Indices into global_colours.
enum {
  GC_MESSAGE_BG, GC_MESSAGE_FG, GC_EDIT_BG, GC_ERROR_BG, GC_ERROR_FG, GC_FIND_FG,
  GC_MENU_BG, GC_MENU_FG, GC_MENU_SELECTED_BG, GC_MENU_SELECTED_FG, GC_SELECTED_LETTER_FG,
  GC_COUNT
};
// Indices into bar_colours.
enum {
  BAR_KEY_BG, BAR_KEY_FG, BAR_COMMAND_BG, BAR_COMMAND_FG,
  BAR_LABEL_BG, BAR_LABEL_FG, BAR_CLOCK_BG, BAR_CLOCK_FG,
  BAR_COUNT
};
enum : uint8_t { SCHEME_COLOR = 0, SCHEME_BLACK_WHITE = 1, SCHEME_LAPTOP = 2 };
enum : uint16_t { EVENT_KEY = 0, EVENT_MOUSE = 1, EVENT_HANDLED = 255 };

constexpr int LINE_BYTES = 128;
constexpr int HISTORY_SLOTS = 15;
constexpr int QUEUE_SLOTS = 6;
constexpr int DIR_HISTORY_SLOTS = 6;
constexpr int DIR_HISTORY_BYTES = 65;
constexpr int HOME_DIR_BYTES = 70;

#pragma pack(push, 1)
// The last event as the block keeps it.
struct BlockEvent {
  uint16_t code;       // an EventCode
  uint16_t kind;
  uint16_t mouse_x;    // as reported
  uint16_t mouse_y;
  uint16_t type;       // EVENT_*
  uint16_t mouse_col;  // 1-based
  uint16_t mouse_row;
};

struct SettingsBlock {
  uint32_t ring_start;
  uint32_t active_panel;
  uint32_t clicked_panel;  // under the mouse at the last click in the panel area
  uint32_t options;        // OPT_*
  uint32_t state;          // ST_*
  char external_editor[70];
  char home_dir[HOME_DIR_BYTES];  // ends in a separator
  BlockEvent event;
  char command_line[LINE_BYTES];
  uint16_t console_cursor_valid;
  uint16_t console_row;  // 1-based
  uint16_t console_col;
  uint8_t bar_colours[BAR_COUNT];
  uint16_t menu_command;  // the pull-down item chosen last
  uint16_t blank_delay;   // seconds: 0, 60, 180, 300, 1200 or 2400
  uint8_t drive_table[36];
  uint8_t pointer_glyph;
  uint8_t reserved_165;
  uint32_t total_memory;
  uint32_t free_memory;
  uint16_t cmd_cursor;
  uint16_t cmd_scroll;
  char history[HISTORY_SLOTS][LINE_BYTES];
  int16_t history_index;
  uint8_t reserved_8f4[2];
  uint16_t screen_columns;
  uint16_t screen_rows;
  uint8_t reserved_8fa[2];
  uint8_t colour_scheme;  // SCHEME_*
  uint8_t system_major;
  uint8_t system_minor;
  uint8_t reserved_8ff;
  uint8_t critical_error[4];
  uint32_t program_path;
  char command_queue[QUEUE_SLOTS][LINE_BYTES];
  uint8_t global_colours[GC_COUNT];
  uint8_t reserved_c13[9];
  uint32_t banner;
  uint8_t reserved_c20[4];
  char lock_password[8];
  char lock_password_end;  // always zero
  uint8_t reserved_c2d[9];
  char dir_history[DIR_HISTORY_SLOTS][DIR_HISTORY_BYTES];
};
#pragma pack(pop)

static_assert(sizeof(BlockEvent) == 14);
static_assert(sizeof(SettingsBlock) == 3516);
static_assert(offsetof(SettingsBlock, ring_start) == 0x000);
static_assert(offsetof(SettingsBlock, active_panel) == 0x004);
static_assert(offsetof(SettingsBlock, clicked_panel) == 0x008);
static_assert(offsetof(SettingsBlock, options) == 0x00C);
static_assert(offsetof(SettingsBlock, state) == 0x010);
static_assert(offsetof(SettingsBlock, external_editor) == 0x014);
static_assert(offsetof(SettingsBlock, home_dir) == 0x05A);
static_assert(offsetof(SettingsBlock, event) == 0x0A0);
static_assert(offsetof(SettingsBlock, command_line) == 0x0AE);
static_assert(offsetof(SettingsBlock, console_cursor_valid) == 0x12E);
static_assert(offsetof(SettingsBlock, console_row) == 0x130);
static_assert(offsetof(SettingsBlock, console_col) == 0x132);
static_assert(offsetof(SettingsBlock, bar_colours) == 0x134);
static_assert(offsetof(SettingsBlock, menu_command) == 0x13C);
static_assert(offsetof(SettingsBlock, blank_delay) == 0x13E);
static_assert(offsetof(SettingsBlock, drive_table) == 0x140);
static_assert(offsetof(SettingsBlock, pointer_glyph) == 0x164);
static_assert(offsetof(SettingsBlock, total_memory) == 0x166);
static_assert(offsetof(SettingsBlock, free_memory) == 0x16A);
static_assert(offsetof(SettingsBlock, cmd_cursor) == 0x16E);
static_assert(offsetof(SettingsBlock, cmd_scroll) == 0x170);
static_assert(offsetof(SettingsBlock, history) == 0x172);
static_assert(offsetof(SettingsBlock, history_index) == 0x8F2);
static_assert(offsetof(SettingsBlock, screen_columns) == 0x8F6);
static_assert(offsetof(SettingsBlock, screen_rows) == 0x8F8);
static_assert(offsetof(SettingsBlock, colour_scheme) == 0x8FC);
static_assert(offsetof(SettingsBlock, system_major) == 0x8FD);
static_assert(offsetof(SettingsBlock, system_minor) == 0x8FE);
static_assert(offsetof(SettingsBlock, critical_error) == 0x900);
static_assert(offsetof(SettingsBlock, program_path) == 0x904);
static_assert(offsetof(SettingsBlock, command_queue) == 0x908);
static_assert(offsetof(SettingsBlock, global_colours) == 0xC08);
static_assert(offsetof(SettingsBlock, banner) == 0xC1C);
static_assert(offsetof(SettingsBlock, lock_password) == 0xC24);
static_assert(offsetof(SettingsBlock, lock_password_end) == 0xC2C);
static_assert(offsetof(SettingsBlock, dir_history) == 0xC36);

// The one block of the process.
extern SettingsBlock settings;

// What the settings need from the rest of the shell. Every hook has a harmless default, so
// the settings work before the disk services and the dialogs are wired in.
struct SettingsHooks {
  int (*current_drive)();  // 1 for A; default C
  // The current directory of a drive as "X:\dir" (the root "X:\"); default the root.
  void (*current_dir)(int drive, char* out, size_t size);
  void (*system_version)(uint8_t* major, uint8_t* minor);
  // The notice while saving: shown with its message number, removed with 0. Default: nothing.
  void (*notice)(int message);
  // The save question: title, text and buttons as message numbers; 1 for the first button.
  // Default: 0 (not saved).
  int (*ask_confirm)(int title, int text, int buttons);
  // A save the user asked for failed: the file `name` in the host directory `dir` could not be
  // written. Default: nothing.
  void (*save_failed)(const char* dir, const char* name);
};
extern SettingsHooks settings_hooks;
// The hooks as they are at start.
SettingsHooks default_settings_hooks();

// Defaults for the block and the four panels.
void setup_defaults();
// The system version into the block.
void store_system_version();
// Block and panel colours of the block's colour scheme.
void apply_colour_scheme();
// Reads QX.INI from home_dir once per process (OPT_LOADED); defaults when it is missing,
// unreadable or foreign. Whatever it reads is brought into range.
void setup_load();
// Writes QX.INI into home_dir as a whole (the old file survives a failure); 0 or -1.
int setup_save(bool notice);
// 0: save at the next event wait; 1: ask, then save with the notice; 2: save silently now.
// The result of the save, 0 for mode 0, -1 when the user said no.
int setup_save_request(int mode);
// A mode-0 request when OPT_AUTO_SAVE is on: what every change of a persistent setting does.
void setup_auto_save();
// The save the event wait owes: when ST_SAVE_PENDING is set, clears it and saves silently.
void setup_pending_save();

// Terminates every text of a block and brings indices and references into range; for a
// block from QX.INI and for one handed over by a starter.
void sanitize_block(SettingsBlock& b);

// The program's own path as the block refers to it (program_path); null when the reference
// is not one of ours.
void set_program_path(const char* path);
const char* program_path();

// The home directory: `qx_env` as given when it is set and not empty; otherwise the directory
// of the program path, with the current drive in front of a DOS path that has none. Ends in
// a separator unless taken from `qx_env`. 0, or -1 (and empty) when it does not fit `out`.
int home_dir_rule(std::span<char> out, const char* qx_env, const char* program, int drive);
// The rule run on QX, the program path (or the program file) and the current drive, into
// home_dir; without QX, the program's directory only when a QX.INI stands there (a portable
// copy), else the user's settings directory. An empty home_dir makes loading give defaults and saving fail.
int find_home_dir();

// Appends a backslash unless the text ends in one, then the name. 0, or -1 with the text
// unchanged when the result does not fit.
int path_append(std::span<char> dir, const char* name);
