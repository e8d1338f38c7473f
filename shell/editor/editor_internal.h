// The editor core's own pieces: the block store of lines, the clipboard, loading and saving,
// drawing, keys and search (not part of the interface).
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "editor.h"

constexpr int kBlockSize = 16384;
constexpr int kBlockHeader = 18;
// Block numbers are 32-bit words, all ones standing for none. The store takes up to 2^18
// blocks (4 GiB): any text of 256 MB fits whatever its lines are (256 M empty lines take
// 3.75 GiB), a text of ordinary lines up to about 3.5 GB.
constexpr uint32_t kMaxBlocks = uint32_t{1} << 18;
constexpr int kNodeHeader = 14;  // a node is kNodeHeader + length + 1 bytes
constexpr int kMinSpan = 6;
constexpr uint32_t kNoBlock = 0xFFFFFFFF;
// The line count is a signed 32-bit word: a text stops short of wrapping it. The store's
// bound comes first.
constexpr int32_t kMaxLines = 0x7FFFFFFE;
static_assert(uint64_t{kMaxBlocks} * kBlockSize / (kNodeHeader + 1) < uint64_t{kMaxLines});
static_assert(kMaxBlocks < kNoBlock);
static_assert(kBlockSize <= 0x10000, "offsets inside a block are 16-bit words");
constexpr int kBinaryLine = 64;

// 16 KB of lines. Header: next block (a pointer in the two 32-bit words at 0), nodes, free
// bytes, spans, first span, lost bytes; nodes and free spans follow from offset 18.
struct StoreBlock {
  uint8_t bytes[kBlockSize];
};

struct LineRef {
  uint32_t block = kNoBlock;
  uint16_t offset = 0;
  bool none() const { return block == kNoBlock; }
  bool operator==(const LineRef&) const = default;
  uint64_t packed() const { return static_cast<uint64_t>(block) << 16 | offset; }
  static LineRef unpack(uint64_t v) { return {static_cast<uint32_t>(v >> 16), static_cast<uint16_t>(v)}; }
};

// Little-endian words inside blocks and nodes.
inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline void put16(uint8_t* p, unsigned v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline uint32_t get32(const uint8_t* p) { return get16(p) | static_cast<uint32_t>(get16(p + 2)) << 16; }
inline void put32(uint8_t* p, uint32_t v) {
  put16(p, v & 0xFFFF);
  put16(p + 2, v >> 16);
}

// Offsets of the block header.
enum : int { BH_NEXT = 0, BH_NODES = 8, BH_FREE = 10, BH_SPANS = 12, BH_FIRST = 14, BH_LOST = 16 };
// Offsets of a line node. The length word holds the line's own line end in its top bits.
// Block numbers are 32-bit words, offsets and the length 16-bit.
enum : int { LN_NEXT_BLOCK = 0, LN_PREV_BLOCK = 4, LN_NEXT = 8, LN_PREV = 10, LN_LENGTH = 12, LN_TEXT = 14 };
static_assert(LN_TEXT == kNodeHeader);
constexpr unsigned kLengthMask = 0x0FFF;
constexpr int kLineEndShift = 12;
static_assert(kEditDefaultLineLength <= static_cast<int>(kLengthMask));
// A line's line end: the text's own (a line the user made), or the one it was read with.
enum : uint8_t { LE_TEXT = 0, LE_LF = 1, LE_CRLF = 2 };

// One row of the clipboard: its characters.
struct ClipRow {
  const char* text;
  int length;
};
// The clipboard record: rows, width (0 for a line block), then each row as length, characters, 0.
struct EditClipboard {
  uint32_t rows;
  uint32_t width;
  uint64_t bytes;  // of the rows that follow
  char* data() { return reinterpret_cast<char*>(this + 1); }
  const char* data() const { return reinterpret_cast<const char*>(this + 1); }
};

// One call's working view of an edit.
struct Editor {
  EditorState s{};
  EditContext* ctx = nullptr;
  EventRecord last{};
  // Values before the key, for the drawing.
  int32_t old_line_count = 0, old_current_line = 0;
  uint16_t old_cursor_column = 0, old_scroll = 0;
  bool status_dirty = true;
  bool no_memory = false;  // a store of the current line failed (kept for the message)

  LineRef current() const { return LineRef::unpack(s.current); }
  void set_current(LineRef r) { s.current = r.packed(); }
  LineRef head() const { return LineRef::unpack(s.head); }
  LineRef tail() const { return LineRef::unpack(s.tail); }
  bool read_only() const { return ctx && (ctx->command & EC_READ_ONLY); }
};

// --- the store (line_store.cpp) ---
uint8_t* node_at(const Editor& e, LineRef r);
LineRef node_next(const Editor& e, LineRef r);
LineRef node_prev(const Editor& e, LineRef r);
int node_length(const Editor& e, LineRef r);
int node_line_end(const Editor& e, LineRef r);
void node_set_line_end(Editor& e, LineRef r, int line_end);
const char* node_text(const Editor& e, LineRef r);
bool is_tail(const Editor& e, LineRef r);
// The line `index` lines after (or before, negative) `from`.
LineRef line_step(const Editor& e, LineRef from, int steps);
LineRef first_line(const Editor& e);

bool store_add_block(Editor& e);
// The bound of the store in blocks (kMaxBlocks); tests lower it to reach it quickly, and 0
// sets it back.
void store_set_block_limit(uint32_t blocks);
// The bytes of the blocks up to the bound.
uint64_t store_byte_limit();
LineRef store_alloc(Editor& e, int n);
void store_free(Editor& e, LineRef r, int n);
void store_release(Editor& e);  // frees every block and the table
// The line buffer holds a node: its header, the longest line and the 0 after it.
inline int line_buffer_size(int max_line_length) { return kNodeHeader + max_line_length + 3; }
// A fresh text: one block's worth of head, final line and tail. False without memory.
bool text_start(Editor& e);
// A new line in front of `before`; none when the store is full.
LineRef line_insert(Editor& e, LineRef before, const char* text, int length);
void line_unlink(Editor& e, LineRef r);

enum { TAKE_DELETE = 0, TAKE_CUT = 1, TAKE_COPY = 2 };
// Deletes, cuts or copies the lines first..last (count of them). False when the clipboard
// could not be made (nothing is deleted). After a delete the current line is the one that
// followed the range.
bool lines_take(Editor& e, LineRef first, int count, int mode);

// The line buffer: a copy of the current line's node.
inline int buf_length(const Editor& e) {
  return get16(reinterpret_cast<uint8_t*>(e.s.line_buffer) + LN_LENGTH) & kLengthMask;
}
inline void buf_set_length(Editor& e, int n) {
  put16(reinterpret_cast<uint8_t*>(e.s.line_buffer) + LN_LENGTH, n);
  e.s.line_buffer[LN_TEXT + n] = 0;
}
inline char* buf_text(Editor& e) { return e.s.line_buffer + LN_TEXT; }
inline const char* buf_text(const Editor& e) { return e.s.line_buffer + LN_TEXT; }
// Stores the line buffer into the text (when bit 0 of modified is set). False when the store
// is full: the line and the buffer stay as they were.
bool store_current(Editor& e);
void load_current(Editor& e);

// Clipboard.
void clipboard_free(Editor& e);
EditClipboard* clipboard_new(int rows, int width, uint64_t bytes);
// The row after `row` (the first with null), read in order.
ClipRow clipboard_next(const EditClipboard& c, const ClipRow* row);

// --- the characters of a UTF-8 text (edit_file.cpp) ---
// Forgets them: the text is bytes of code page 866 again.
void codes_drop(Editor& e);

// --- loading and saving (edit_file.cpp) ---
// What tells the file's open last line from one the user changed.
uint64_t line_hash(const char* text, int length);
int text_load(Editor& e, const char* path);
int text_save(Editor& e, const char* path, uint16_t save_mode);
// The first steps of every save to `name`: ED_LINK_* for a link that cannot be written
// through (else 0); then the new version made (a handle for dos_close to put in place, with
// the attributes and mode of the file it replaces) or an ED_* result.
int save_link_check(std::string_view name);
int save_create(std::string_view name, uint16_t save_mode);

// --- drawing (edit_draw.cpp) ---
// How a stored code shows: the cell byte, the host character beside it (0: none) and the cells.
struct TextGlyph {
  uint8_t byte;
  char32_t ch;
  uint8_t cells;
};
TextGlyph text_glyph(const Editor& e, uint8_t code);
// The window column of the cursor's cell: past wide characters it lies right of its column.
int cursor_cell(const Editor& e);
void draw_rows(Editor& e, int from_row, int to_row);
void draw_all(Editor& e);
void draw_current(Editor& e);
void draw_status(Editor& e);
// One number of the status: its value (negative when not known, drawn blank) and whether
// it changed since it was drawn.
struct StatusField {
  int64_t value;
  bool changed;
};
// The line count and line number fields of the title row, in `width` digits or more (a
// number past five digits widens both for good); null fields are left as they are.
void draw_line_fields(const EditContext& k, uint8_t& width, bool whole, const StatusField* count,
                      const StatusField* line);
void repaint_block(Editor& e, int32_t old_first, int32_t old_last, uint8_t old_mode);
void draw_scroll_mark(Editor& e);

// --- keys (edit_keys.cpp) ---
// Handles one event; returns -1 to go on, or a result of editor_run.
int handle_event(Editor& e, int kind, const EventRecord& ev);
void place_cursor(Editor& e, int column);
void go_to_line(Editor& e, int index);
void block_clear(Editor& e);
void editor_beep();

// --- search (edit_search.cpp) ---
void run_search(Editor& e, int index);
// Forgets the strings and options kept between searches (a new run of the program has none).
void search_forget();
// The search box alone, for a view without a text store: false when cancelled or empty.
bool search_ask(const uint8_t dialog_colours[4]);
// What the search box last asked for, kept for every view and edit.
struct SearchWhat {
  std::string_view text;
  bool whole_word, match_case;
};
SearchWhat search_what();
// The search text as UTF-8, for a text read as such.
std::string search_text_utf8();
// Matching, for tests too: the first position p >= from of `s` in `line`, or -1.
// In a UTF-8 text (codes) the strings are codes and case goes by their characters.
int find_in_line(std::string_view line, int from, std::string_view s, bool whole_word, bool match_case,
                 const TextCodes* codes = nullptr);
