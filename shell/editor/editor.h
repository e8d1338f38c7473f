// The built-in editor and viewer: the core that edits one text in a window (editor_run), driven
// through the caller's EditContext, and the full-screen front end (run_text_editor).
#pragma once
#include <cstdint>

#include "dos.h"
#include "input.h"
#include "screen.h"

struct StoreBlock;
struct EditClipboard;
struct TextCodes;

// A key of the search commands and where on the caller's screen it can be clicked; a negative
// code answers the right mouse button. Entry 0 finds, 1 finds again, 2 changes.
#pragma pack(push, 1)
struct HotZone {
  int16_t code;
  uint8_t top, left, bottom, right;
};
#pragma pack(pop)
static_assert(sizeof(HotZone) == 6);

enum : uint8_t { LINE_END_CRLF = 0, LINE_END_LF = 1 };

// Everything the core keeps between calls of one edit.
struct EditorState {
  StoreBlock* first_block;
  StoreBlock** blocks;      // the table of block addresses, grown as blocks are added
  uint32_t block_capacity;  // entries of the table
  uint32_t block_count;
  uint32_t alloc_rover;     // the older block the next allocation looks at after the newest
  uint64_t current;  // the current line: block index << 16 | offset
  char* line_buffer;
  EditClipboard* clipboard;
  int32_t line_count;  // lines including the final empty line
  int32_t top_line, bottom_line, current_line;
  uint16_t scroll_column, cursor_column;
  int32_t block_first_line, block_last_line;
  int16_t block_first_column, block_last_column;
  uint8_t window_column, window_row;
  uint16_t max_line_length;
  uint8_t rows, columns;
  uint8_t tab_size;
  uint8_t insert_mode;  // 1 insert, 2 overwrite
  const WindowSpec* window;
  uint64_t head;  // block index << 16 | offset of the head node
  uint64_t tail;  // and of the tail node, which follows the final line
  uint8_t status_width;  // digits of the status numbers drawn: 5, or more for a longer text
  uint16_t modified;  // bit 0: the line buffer differs from its line; bit 1: the text from the file
  uint8_t binary;
  uint8_t block_key;
  uint8_t block_mode;  // 0 none, 1 lines, 2 columns
  uint8_t block_shown;
  uint8_t replace_length, search_length;
  uint8_t line_end;      // LINE_END_*: how the file ended its lines, and so how it is saved
  uint8_t read_only;     // kept for the whole edit once the file was found read-only or binary
  uint8_t window_shown;  // the window is drawn (not after a failed load)
  uint8_t stamp_known;   // file_stamp is the file as loaded or last saved, under the name
                         // whose hash is stamp_name
  uint64_t stamp_name;
  uint8_t open_end;      // the file's last line had no line end: open_end_hash is its text's
  uint64_t open_end_hash;
  DosFileStamp file_stamp;
  TextCodes* codes;      // a UTF-8 text: the character of each stored code; null for bytes
};

// The caller's record of one edit: zeroed before the first call.
struct EditContext {
  uint16_t active;
  WindowSpec* window;
  uint16_t max_line_length;  // 0 = 2047
  uint8_t tab_size;          // 0 = 8
  uint8_t block_colours[2];
  uint8_t status_colours[2];  // both 0: no status numbers
  uint8_t dialog_colours[4];
  uint8_t line_number_at[2], column_at[2], line_count_at[2];  // row, column; row 0 = not shown
  uint16_t command;
  uint16_t save_mode;  // SAVE_CREATE, SAVE_NEW_ONLY
  uint16_t changed;
  const char* file_name;
  const HotZone* hot_zones;
  uint16_t hot_zone_count;
  EditorState saved_state;
};

enum : uint16_t {
  EC_NO_SAVE_SCREEN = 0x0001,
  EC_LOAD = 0x0002,
  EC_SAVE = 0x0004,
  EC_CLEAR = 0x0008,
  EC_REOPEN = 0x0200,
  EC_END = 0x0400,
  EC_READ_ONLY = 0x0800,
};
// SAVE_ANY_VERSION writes over the file even when another program changed it since it was
// loaded or saved (else ED_CHANGED).
enum : uint16_t { SAVE_CREATE = 0x0001, SAVE_NEW_ONLY = 0x0002, SAVE_ANY_VERSION = 0x0004 };

// Results of editor_run.
enum : int {
  ED_DONE = 0,
  ED_KEY = 1,            // a key the editor does not handle: in event_out
  ED_CLICK = 2,          // a press outside the window: in event_out
  ED_RESIZED = 3,        // the screen changed size: the caller lays its window out again
  ED_NO_MEMORY = -1,
  ED_IO_ERROR = -2,
  ED_NOT_FOUND = -3,     // cannot be opened (load), does not exist (save without create)
  ED_EXISTS = -6,
  ED_NO_HANDLE = -7,     // no handle free, or no text to save
  ED_DENIED = -8,
  ED_CHANGED = -9,       // save: another program changed the file since it was loaded or saved
  ED_LINK_GONE = -10,    // save: the file is a symbolic link whose target is not there
  ED_LINK_LOCKED = -11,  // save: a link whose target cannot be replaced
};

int editor_run(EditContext* context, EventRecord* event_out);
// Draws the window of an edit that stands between two calls of editor_run (the caller has a
// box of its own open over it) as it is, at the window's present place and size: a resized
// screen under that box. Does nothing while editor_run runs, or without an edit.
void editor_redraw(EditContext* context);

// Limits of the text store.
constexpr int kEditDefaultLineLength = 2047;
constexpr int kEditDefaultTab = 8;

// The front end's modes.
enum : int { TE_DESCRIPTION = 1, TE_READ_ONLY = 2 };
// Edits (or, with TE_READ_ONLY, views) `file_name` (null: an empty, nameless text) on the whole
// screen. In description mode the window lies in the lower part of `panel_window` (the info
// panel's box, whose colours it takes); otherwise `panel_window` gives the colours (may be null).
void run_text_editor(const char* file_name, int mode, const WindowSpec* panel_window);
