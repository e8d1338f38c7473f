// The keys and clicks of the editor: cursor moves, typing, splitting and joining lines, the
// marked block with cut, copy and paste.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "editor_internal.h"
#include "msg_box.h"
#include "cp866.h"
#include "pc.h"
#include "text_codes.h"
#include "ui_hooks.h"

namespace {

// Turns one key or mouse event into changes to the editor's state. handle_event tries the caller's
// hot zones first, then hands keys to key and the rest to mouse; both return -1 to go on, or an
// ED_ code that ends the key loop. The cursor's line is edited in a buffer of its own, so commands
// that move to another line store it first and load the buffer again afterwards. Lines count from
// 0 and columns from 1, block bounds are inclusive, and the text ends in an empty final line that
// the commands keep in place.
bool is_block_key(uint16_t code) {
  switch (code) {
    case EV_SHIFT + EV_UP: case EV_SHIFT + EV_DOWN: case EV_SHIFT + EV_LEFT:
    case EV_SHIFT + EV_RIGHT: case EV_SHIFT + EV_DEL: case EV_SHIFT + EV_INS:
    case EV_SHIFT + EV_HOME: case EV_SHIFT + EV_END: case EV_CTRL + EV_INS:
    case EV_SHIFT + EV_PGDN: case EV_SHIFT + EV_PGUP: case EV_CTRL + EV_SHIFT + EV_END:
    case EV_CTRL + EV_SHIFT + EV_HOME:
      return true;
    default:
      return false;
  }
}

void no_memory_message() { msg_box(&alert_spec, "   Out of memory   ", "  Ok  ", 0); }

// Stores the current line before a command that leaves it; false (after the message) when
// the store is full, and the command is then not done.
bool store(Editor& e) {
  if (store_current(e)) return true;
  no_memory_message();
  // The user has been told by now, so the failure does not stay flagged.
  e.no_memory = false;
  return false;
}

// line_count includes the empty final line, so with two lines of text it is 3 and this gives 2,
// the final line.
int last_index(const Editor& e) { return e.s.line_count - 1; }

void fix_row(Editor& e) {
  EditorState& s = e.s;
  // Scrolls by the least that brings the current line into view, then derives the row from it.
  // With 20 rows, top_line 0 and current_line 20, top_line becomes 1 and window_row 20. Nothing is
  // drawn here.
  if (s.current_line < s.top_line) s.top_line = s.current_line;
  if (s.current_line >= s.top_line + s.rows) s.top_line = s.current_line - s.rows + 1;
  s.window_row = static_cast<uint8_t>(s.current_line - s.top_line + 1);
}

void redraw_from_current(Editor& e) { draw_rows(e, e.s.current_line - e.s.top_line + 1, e.s.rows); }

// Extends one pair of bounds: the edge the cursor was on follows it.
template <class Bound>
void extend(Bound& first, Bound& last, int from, int to) {
  // On a one-line block both edges equal from, and the direction decides: 5..5 moved from 5 to 4
  // skips this branch and gives 4..5. A block 3..5 moved from 5 to 4 shrinks to 3..4.
  if (from == last && !(from == first && to < from)) last = static_cast<Bound>(to);
  else if (from == first) first = static_cast<Bound>(to);
  // A long move can carry one edge past the other: 3..5 moved from 5 to 1 gives 3..1, put in order
  // as 1..3.
  if (first > last) std::swap(first, last);
}

// Starts or extends the block after a move from (line0, col0).
void mark_after(Editor& e, bool line_key, int line0, int col0) {
  EditorState& s = e.s;
  const int line1 = s.current_line, col1 = s.cursor_column;
  // The kind of the block is settled by the move that starts it: 1 marks whole lines, 2 a
  // rectangle of columns. Later moves extend that kind, whatever line_key says.
  if (s.block_mode == 0) {
    s.block_mode = line_key ? 1 : 2;
    s.block_first_line = std::min(line0, line1);
    s.block_last_line = std::max(line0, line1);
    s.block_first_column = static_cast<int16_t>(line_key ? 1 : std::min(col0, col1));
    s.block_last_column = static_cast<int16_t>(line_key ? 1 : std::max(col0, col1));
    return;
  }
  extend(s.block_first_line, s.block_last_line, line0, line1);
  if (s.block_mode == 2) extend(s.block_first_column, s.block_last_column, col0, col1);
}

// The line `index` found again from the head, after commands that replaced nodes.
void reseat(Editor& e, int index) {
  // The current ref may name a node that set_line has unlinked, so the walk starts at the first
  // line and not, as go_to_line may, at the current one. The clamp covers a cut that left fewer
  // lines. The buffer still has to be loaded by the caller.
  index = std::clamp(index, 0, last_index(e));
  e.set_current(line_step(e, first_line(e), index));
  e.s.current_line = index;
}

// Loading overwrites the buffer, so callers store the line they leave before they come here.
void move_to(Editor& e, int index) {
  go_to_line(e, index);
  load_current(e);
}

bool cursor_right(Editor& e) {
  EditorState& s = e.s;
  // The cursor may pass the end of the text, up to one column beyond max_line_length.
  // cursor_column stays the sum of scroll_column and window_column: in an 80-column window, a step
  // from column 80 gives scroll 1, window column 80, cursor 81.
  if (s.cursor_column > s.max_line_length) return false;
  if (s.window_column < s.columns) ++s.window_column;
  else ++s.scroll_column;
  ++s.cursor_column;
  return true;
}

bool cursor_left(Editor& e) {
  EditorState& s = e.s;
  if (s.cursor_column <= 1) return false;
  if (s.window_column > 1) --s.window_column;
  else --s.scroll_column;
  --s.cursor_column;
  return true;
}

// A line of blanks alone gives n, which is how the Home key tells it from an indented one.
int leading_spaces(const char* t, int n) {
  int i = 0;
  while (i < n && t[i] == ' ') ++i;
  return i;
}

// Makes sure an empty final line follows a last line that holds text.
bool keep_final_line(Editor& e, LineRef r) {
  if (!is_tail(e, node_next(e, r))) return true;
  // The current line's latest length is in the buffer; its node may still hold the text from
  // before the edits.
  const int n = r == e.current() ? buf_length(e) : node_length(e, r);
  if (n == 0) return true;
  return !line_insert(e, node_next(e, r), nullptr, 0).none();
}

// Replaces the stored text of line r (not the current line's buffer); the new ref, or none
// when the store is full (the line keeps its text).
LineRef set_line(Editor& e, LineRef r, const char* text, int n) {
  // Text of equal length is written in place and the ref stays valid. Otherwise the old node goes,
  // and the caller must carry on with the returned ref.
  if (n == node_length(e, r)) {
    std::memcpy(node_at(e, r) + LN_TEXT, text, n);
    return r;
  }
  // The new node goes in before the old one is unlinked, so a full store loses nothing.
  const LineRef made = line_insert(e, node_next(e, r), text, n);
  if (made.none()) return made;
  node_set_line_end(e, made, node_line_end(e, r));
  line_unlink(e, r);
  return made;
}

// --- typing, splitting, joining ---

void type_char(Editor& e, uint8_t c) {
  EditorState& s = e.s;
  int len = buf_length(e);
  const int col = s.cursor_column;
  // Past the end of the text there is nothing to overwrite, so the line grows there in overwrite
  // mode too.
  const bool shifts = s.insert_mode == 1 || col > len;
  // A line of max_line_length characters would load as binary: it stays below that.
  const int new_len = std::max(col, shifts ? len + 1 : len);
  if (new_len >= s.max_line_length) {
    editor_beep();
    return;
  }
  // Bit 1 says that the buffer holds edits, and finish tests it to store the line at the end of a
  // call. Commands whose changes are already in the stored lines set bit 2 alone.
  s.modified |= 3;
  char* t = buf_text(e);
  // Blanks fill the gap up to the cursor. With length 5 and cursor column 10, columns 6 to 9
  // become blanks and len 9; the branch below then makes it 10 with nothing to move.
  if (col > len + 1) {
    std::memset(t + len, ' ', col - 1 - len);
    len = col - 1;
  }
  if (shifts) {
    std::memmove(t + col, t + col - 1, len - (col - 1));
    ++len;
  }
  t[col - 1] = static_cast<char>(c);
  buf_set_length(e, len);
  const uint16_t scroll = s.scroll_column;
  cursor_right(e);
  // key_loop redraws the whole window when the scroll column changes, so the line is drawn here
  // just for the case that it did not.
  if (scroll == s.scroll_column) draw_current(e);
}

bool text_is_ascii(const Editor& e) {
  auto ascii = [](std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
  };
  // The current line is tested in the buffer and skipped in the loop, as its node may hold older
  // text.
  if (!ascii({buf_text(e), static_cast<size_t>(buf_length(e))})) return false;
  LineRef r = first_line(e);
  for (int i = 0; i < e.s.line_count; ++i, r = node_next(e, r))
    if (i != e.s.current_line && !ascii({node_text(e, r), static_cast<size_t>(node_length(e, r))})) return false;
  return true;
}

// A typed character: the byte of a code page 866 text, or the code of a UTF-8 text's
// character. A character the text cannot hold is refused with the error tune.
void type_typed(Editor& e, uint8_t byte, char32_t typed) {
  if (!e.s.codes) {
    if (!typed || cp866_from_unicode(typed) >= 0) return type_char(e, byte);
    // A text of ASCII alone is UTF-8 as well: it becomes one for a character the code page
    // lacks. One with other bytes keeps them, and the character is refused.
    if (!text_is_ascii(e)) return editor_beep();
    e.s.codes = new (std::nothrow) TextCodes;
    if (!e.s.codes) return editor_beep();
  }
  // The terminal says which character it was; a key of the keypad types its byte's.
  const char32_t c = typed ? typed : cp866_char(byte);
  // A UTF-8 text also holds one byte per character in the buffer, a code from its table. So
  // type_char and the column arithmetic serve both kinds of text.
  const int code = e.s.codes->code_of(c, true);
  if (code < 0) return editor_beep();
  type_char(e, static_cast<uint8_t>(code));
}

void join_next(Editor& e) {
  EditorState& s = e.s;
  if (s.current_line >= last_index(e)) return;
  const LineRef next = node_next(e, e.current());
  // The empty final line adds nothing.
  if (s.current_line + 1 == last_index(e)) return;
  const char* nt = node_text(e, next);
  const int nn = node_length(e, next);
  const int skip = leading_spaces(nt, nn);
  int len = buf_length(e);
  // With the cursor past the end, the joined text starts at the cursor. For "ab" with the cursor
  // in column 5 and "  cd" below, base is 4 and skip 2, and the result is "ab  cd".
  const int base = std::max(len, s.cursor_column - 1);
  // The same limit as in type_char; a join that would reach it is refused whole, with both lines
  // unchanged.
  if (base + (nn - skip) >= s.max_line_length) {
    editor_beep();
    return;
  }
  char* t = buf_text(e);
  if (base > len) std::memset(t + len, ' ', base - len);
  std::memcpy(t + base, nt + skip, nn - skip);
  buf_set_length(e, base + nn - skip);
  // nt points into this node, so it can go only after its text has been copied.
  line_unlink(e, next);
  s.modified |= 3;
  redraw_from_current(e);
}

void delete_char(Editor& e) {
  const int len = buf_length(e);
  const int col = e.s.cursor_column;
  if (col <= len) {
    char* t = buf_text(e);
    std::memmove(t + col - 1, t + col, len - col);
    buf_set_length(e, len - 1);
    e.s.modified |= 3;
    draw_current(e);
    return;
  }
  // With no character under the cursor, the delete takes the line break and pulls up the next
  // line.
  join_next(e);
}

void split_line(Editor& e) {
  EditorState& s = e.s;
  const int len = buf_length(e);
  const char* t = buf_text(e);
  const int i = leading_spaces(t, len);
  const int col = s.cursor_column;
  const int32_t top = s.top_line;
  const uint16_t scroll = s.scroll_column;
  // A line the user splits off ends as the line it came from.
  const int line_end = node_line_end(e, e.current());
  // The cursor is within the indent or right behind it, so an empty line goes in above. The
  // current node and its buffer stay as they are, and only the line's index grows by one.
  if (col <= i + 1) {
    const LineRef made = line_insert(e, e.current(), nullptr, 0);
    if (made.none()) return no_memory_message();
    node_set_line_end(e, made, line_end);
    s.modified |= 3;
    ++s.current_line;
  } else if (col <= len) {
    // The blanks at the split are dropped and the old indent put in their place. "  ab  cd" split
    // at column 5 has i 2 and skip 2, leaving "  ab" and a new line "  cd".
    const int skip = leading_spaces(t + col - 1, len - (col - 1));
    std::string rest(static_cast<size_t>(i), ' ');
    rest.append(t + col - 1 + skip, len - (col - 1) - skip);
    // The new line is stored before the buffer is cut, so if there is no room the line is still
    // whole.
    const LineRef made = line_insert(e, node_next(e, e.current()), rest.data(), static_cast<int>(rest.size()));
    if (made.none()) return no_memory_message();
    node_set_line_end(e, made, line_end);
    buf_set_length(e, col - 1);
    s.modified |= 3;
    if (!store_current(e)) {
      line_unlink(e, made);
      e.no_memory = false;
      return no_memory_message();
    }
    e.set_current(made);
    ++s.current_line;
    load_current(e);
  } else {
    if (!store(e)) return;
    // If the current line is the last and holds text, a final line is added first, so that the new
    // empty line is a line of its own in front of it.
    if (!keep_final_line(e, e.current())) return no_memory_message();
    const LineRef made = line_insert(e, node_next(e, e.current()), nullptr, 0);
    if (made.none()) return no_memory_message();
    node_set_line_end(e, made, line_end);
    s.modified |= 2;
    e.set_current(made);
    ++s.current_line;
    load_current(e);
  }
  fix_row(e);
  place_cursor(e, i + 1);
  // Without scrolling, drawing starts one row above the cursor, because the line that was split
  // has changed as well.
  if (top != s.top_line || scroll != s.scroll_column) draw_all(e);
  else draw_rows(e, std::max(1, s.window_row - 1), s.rows);
}

void delete_line(Editor& e) {
  EditorState& s = e.s;
  // The empty final line cannot be deleted.
  if (s.current_line == last_index(e) && buf_length(e) == 0) return editor_beep();
  if (!store(e)) return;
  if (!keep_final_line(e, e.current())) return no_memory_message();
  const WindowSpec& w = *s.window;
  // Shows the line in the block colours, which editor_run put into the window's title colours, for
  // a moment before it goes.
  scr_attr(w.top + s.window_row, w.left + 1, w.title_bg, w.title_fg, s.columns, 0);
  pc_delay_ms(10);
  if (!lines_take(e, e.current(), 1, TAKE_CUT)) return;
  // Keys typed ahead go: a held Ctrl+Y deletes only the lines the user sees go.
  while (pc_key_waiting()) {
    EventRecord drop;
    read_key_event(&drop);
  }
  load_current(e);
  s.modified |= 2;
  const uint16_t scroll = s.scroll_column;
  // With just the empty final line left, the cursor returns to column 1. That may undo a scroll,
  // and then the whole window is drawn.
  if (s.line_count == 1) place_cursor(e, 1);
  if (scroll != s.scroll_column) draw_all(e);
  else redraw_from_current(e);
}

// --- blocks ---

// The block's characters of one line (columns first..last, those that exist).
std::string_view block_part(std::string_view line, int first, int last) {
  // A line may end before or inside the block. For columns 3..10, "abcdef" gives "cdef" and "ab"
  // gives nothing.
  if (first > static_cast<int>(line.size())) return {};
  const int end = std::min<int>(last, static_cast<int>(line.size()));
  return line.substr(first - 1, end - first + 1);
}

bool copy_block(Editor& e, bool cut) {
  EditorState& s = e.s;
  if (s.block_mode == 0 || !store(e)) return false;
  const int first = s.block_first_line, count = s.block_last_line - s.block_first_line + 1;
  LineRef r = line_step(e, first_line(e), first);
  if (s.block_mode == 1) {
    // The final empty line is not part of the text.
    const int n = std::min(count, last_index(e) - first);
    if (n <= 0) return false;
    if (!lines_take(e, r, n, cut ? TAKE_CUT : TAKE_COPY)) return false;
    return true;
  }
  // A first pass adds up the size, so that one allocation holds all rows. A row takes 3 bytes
  // beside its text: two for the length and one for the closing zero.
  uint64_t bytes = 2;
  LineRef q = r;
  for (int i = 0; i < count; ++i, q = node_next(e, q)) {
    std::string_view line(node_text(e, q), node_length(e, q));
    bytes += static_cast<uint64_t>(block_part(line, s.block_first_column, s.block_last_column).size()) + 3;
  }
  clipboard_free(e);
  EditClipboard* c = clipboard_new(count, s.block_last_column - s.block_first_column + 1, bytes);
  if (!c) return false;
  char* out = c->data();
  for (int i = 0; i < count; ++i, r = node_next(e, r)) {
    std::string_view line(node_text(e, r), node_length(e, r));
    std::string_view part = block_part(line, s.block_first_column, s.block_last_column);
    put16(reinterpret_cast<uint8_t*>(out), static_cast<unsigned>(part.size()));
    std::memcpy(out + 2, part.data(), part.size());
    out[2 + part.size()] = 0;
    out += part.size() + 3;
    // Lines too short to reach the block give an empty row and stay untouched, so the clipboard
    // has a row for each line of the block.
    if (cut && !part.empty()) {
      // Joins what stands left and right of the block: "abcdef" without columns 3..4 is "abef". It
      // is a copy, because line points into the node that set_line may unlink.
      std::string kept(line.substr(0, s.block_first_column - 1));
      if (s.block_last_column < static_cast<int>(line.size())) kept.append(line.substr(s.block_last_column));
      const LineRef made = set_line(e, r, kept.data(), static_cast<int>(kept.size()));
      if (made.none()) break;  // out of memory: the text as far as it got
      r = made;
    }
  }
  s.clipboard = c;
  return true;
}

void cut_block(Editor& e) {
  EditorState& s = e.s;
  // Taken before the cut, because block_clear sets the bounds to -1.
  const int first = s.block_first_line, first_col = s.block_first_column;
  const bool columns = s.block_mode == 2;
  if (!copy_block(e, true)) return;
  s.modified |= 2;
  block_clear(e);
  // The cut may have replaced the current node, so the line is found again before it is loaded.
  reseat(e, first);
  load_current(e);
  if (s.current_line < s.top_line) s.top_line = s.current_line;
  fix_row(e);
  // After a column cut the cursor stands at the block's left edge, ready to paste there; after a
  // line cut it goes to column 1.
  place_cursor(e, columns && s.line_count > 1 ? first_col : 1);
  draw_all(e);
}

void paste(Editor& e, bool as_lines) {
  EditorState& s = e.s;
  const EditClipboard* c = s.clipboard;
  if (!c || c->rows == 0 || !store(e)) return;
  const int k = s.cursor_column;
  // The index outlives the nodes, which the column paste replaces, and reseat uses it at the end.
  // After a paste of lines it names the first pasted row.
  const int index = s.current_line;
  // A width of 0 marks a clipboard of whole lines. as_lines puts the rows of a column block on new
  // lines too, indented to the cursor's column.
  if (c->width == 0 || as_lines) {
    // Rows as new lines in front of the current line, in order.
    const LineRef before = e.current();
    ClipRow row{};
    for (uint32_t i = 0; i < c->rows; ++i) {
      row = clipboard_next(*c, i ? &row : nullptr);
      std::string text;
      if (c->width != 0) text.assign(k - 1, ' ');
      text.append(row.text, row.length);
      if (static_cast<int>(text.size()) >= s.max_line_length) text.resize(s.max_line_length - 1);
      // Each row goes in front of the same node, which keeps them in order. When the store is
      // full, the rows already in stay.
      if (line_insert(e, before, text.data(), static_cast<int>(text.size())).none()) break;
    }
  } else {
    LineRef r = e.current();
    ClipRow row{};
    for (uint32_t i = 0; i < c->rows; ++i) {
      row = clipboard_next(*c, i ? &row : nullptr);
      // A cursor past the longest line there can be leaves the lines as they are.
      if (k - 1 >= s.max_line_length) break;
      std::string line(node_text(e, r), node_length(e, r));
      if (static_cast<int>(line.size()) < k - 1) line.resize(k - 1, ' ');
      std::string piece(row.text, row.length);
      // Rows were copied without padding, so blanks bring them up to the block's width; otherwise
      // text to the right would shift by different amounts from line to line.
      piece.resize(c->width, ' ');
      // The line's own text is kept and the pasted piece gives way. With a limit of 255 and a line
      // of 250, room is 4 and the rest of the piece is dropped.
      const int room = s.max_line_length - 1 - static_cast<int>(line.size());
      if (room <= 0) piece.clear();
      else if (static_cast<int>(piece.size()) > room) piece.resize(room);
      line.insert(k - 1, piece);
      // Asked before the line is replaced. If it was the last and now holds text, a new final line
      // follows it, and the next row goes there, so a paste can run on past the end of the text.
      const bool was_final = is_tail(e, node_next(e, r));
      const LineRef made = set_line(e, r, line.data(), static_cast<int>(line.size()));
      if (made.none()) break;
      r = made;
      if (was_final && !keep_final_line(e, r)) break;
      r = node_next(e, r);
      if (is_tail(e, r)) break;
    }
  }
  s.modified |= 2;
  reseat(e, index);
  load_current(e);
  fix_row(e);
  draw_all(e);
}

// --- mouse ---

int mouse(Editor& e, int kind, const EventRecord& ev) {
  EditorState& s = e.s;
  const WindowSpec& w = *s.window;
  const int row = ev.row(), col = ev.column();
  const bool inside = row > w.top && row < w.bottom && col > w.left && col < w.right;
  if (kind == EV_RELEASE) return -1;
  if (!inside && !(row >= w.top && row <= w.bottom && col >= w.left && col <= w.right)) {
    // A press outside the window goes back to the caller with the line stored; a drag out there is
    // ignored.
    if (kind != EV_PRESS) return -1;
    if (!store(e)) return -1;
    return ED_CLICK;
  }
  if (!store(e)) return -1;
  if (inside) {
    const int line0 = s.current_line, col0 = s.cursor_column;
    // The first row inside the frame is top_line; a click below the text lands on the last line.
    // With w.top 2, top_line 10 and row 5, the target is 12.
    const int target = std::min(s.top_line + row - w.top - 1, last_index(e));
    if (kind == EV_PRESS) block_clear(e);
    move_to(e, target);
    fix_row(e);
    // The cursor goes where the click was, even past the end of the line; type_char fills the gap
    // if something is typed there.
    s.cursor_column = static_cast<uint16_t>(s.scroll_column + col - w.left);
    s.window_column = static_cast<uint8_t>(col - w.left);
    if (kind == EV_HELD && !e.read_only() && (line0 != s.current_line || col0 != s.cursor_column)) {
      const int32_t f = s.block_first_line, l = s.block_last_line;
      const uint8_t m = s.block_mode;
      // A drag straight up or down starts a block of lines, one that changes column a block of
      // columns.
      mark_after(e, col0 == s.cursor_column, line0, col0);
      // The bounds from before the drag go along, so that lines no longer in the block can be
      // repainted.
      repaint_block(e, f, l, m);
    }
    return -1;
  }
  const bool right = ev.code == 1;
  // On the frame the left button scrolls by one step, and the right one goes to column 1 or turns
  // a page. In a sideways scroll cursor_column moves along with scroll_column, so the cursor keeps
  // its place in the window.
  if (col == w.left) {
    if (right) place_cursor(e, 1);
    else if (s.scroll_column > 0) --s.scroll_column, --s.cursor_column;
  } else if (col == w.right) {
    if (s.columns + s.scroll_column < s.max_line_length) ++s.scroll_column, ++s.cursor_column;
  } else if (row == w.top) {
    // Sent as a key through handle_event, so it also ends a marked block as the real key does.
    if (right) return handle_event(e, EV_KEY, EventRecord{EV_PGUP, KIND_SPECIAL, 0, 0});
    if (s.top_line > 0) {
      --s.top_line;
      // The view moves up one line, so a cursor on the bottom row would drop out of it; it goes up
      // with the view. The bottom border does the reverse for the top row.
      if (s.window_row == s.rows) move_to(e, s.current_line - 1);
      fix_row(e);
    }
  } else if (row == w.bottom) {
    if (right) return handle_event(e, EV_KEY, EventRecord{EV_PGDN, KIND_SPECIAL, 0, 0});
    if (s.top_line + s.rows < s.line_count) {
      ++s.top_line;
      if (s.window_row == 1) move_to(e, s.current_line + 1);
      fix_row(e);
    }
  }
  return -1;
}

int key(Editor& e, const EventRecord& ev) {
  EditorState& s = e.s;
  const uint16_t code = ev.code;
  const bool ro = e.read_only();
  const int line0 = s.current_line, col0 = s.cursor_column;
  const bool shift_block = s.block_key;  // never in read-only mode
  auto vertical_mark = [&] {
    if (shift_block) mark_after(e, true, line0, col0);
  };
  switch (code) {
    case EV_UP:
    case EV_SHIFT + EV_UP:
      if (!store(e)) return -1;
      // The first shifted arrow marks the place where the cursor stands without moving it; the
      // following ones move and extend.
      if (shift_block && s.block_mode == 0) {
        mark_after(e, true, line0, col0);
        return -1;
      }
      if (s.current_line == 0) return -1;
      move_to(e, s.current_line - 1);
      fix_row(e);
      vertical_mark();
      return -1;
    case EV_DOWN:
    case EV_SHIFT + EV_DOWN:
      if (!store(e)) return -1;
      if (shift_block && s.block_mode == 0) {
        mark_after(e, true, line0, col0);
        return -1;
      }
      if (s.current_line >= last_index(e)) return -1;
      move_to(e, s.current_line + 1);
      fix_row(e);
      vertical_mark();
      return -1;
    case EV_LEFT:
    case EV_SHIFT + EV_LEFT:
    case EV_RIGHT:
    case EV_SHIFT + EV_RIGHT: {
      // A step within the line keeps the buffer, so the line is stored here just when a block is
      // marked or being marked.
      if ((s.block_mode || shift_block) && !store(e)) return -1;
      if (shift_block && s.block_mode == 0) {
        mark_after(e, false, line0, col0);
        return -1;
      }
      const bool left = code == EV_LEFT || code == EV_SHIFT + EV_LEFT;
      if (left ? cursor_left(e) : cursor_right(e)) {
        // A block of whole lines is left as it is by a sideways step.
        if (shift_block && s.block_mode == 2) mark_after(e, false, line0, col0);
      }
      return -1;
    }
    case EV_HOME:
    case EV_SHIFT + EV_HOME:
    case EV_END:
    case EV_SHIFT + EV_END: {
      if (shift_block && !store(e)) return -1;
      const int len = buf_length(e);
      int c = len + 1;
      if (code == EV_HOME || code == EV_SHIFT + EV_HOME) {
        const int i = leading_spaces(buf_text(e), len);
        // Home stops at the first character after the indent: column 4 for "   x". An empty or
        // blank line gives column 1.
        c = i < len ? i + 1 : 1;
      }
      place_cursor(e, c);
      if (shift_block) mark_after(e, false, line0, col0);
      return -1;
    }
    case EV_PGUP:
    case EV_SHIFT + EV_PGUP:
      if (s.top_line == 0 || !store(e)) return -1;
      // Less than a page above the view: go to the first line. Otherwise view and cursor move by
      // the same number of lines, and the cursor keeps its row.
      if (s.top_line < s.rows) {
        s.top_line = 0;
        move_to(e, 0);
      } else {
        s.top_line -= s.rows;
        move_to(e, s.current_line - s.rows);
      }
      fix_row(e);
      vertical_mark();
      draw_all(e);
      return -1;
    case EV_PGDN:
    case EV_SHIFT + EV_PGDN:
      if (s.rows + s.top_line >= s.line_count || !store(e)) return -1;
      s.top_line += s.rows;
      // The last page may be short, so the cursor stops at the last line.
      move_to(e, std::min(s.current_line + s.rows, last_index(e)));
      fix_row(e);
      vertical_mark();
      draw_all(e);
      return -1;
    case EV_CTRL + EV_HOME:
    case EV_CTRL + EV_SHIFT + EV_HOME:
      if (s.current_line == 0 || !store(e)) return -1;
      move_to(e, 0);
      s.top_line = 0;
      fix_row(e);
      vertical_mark();
      return -1;
    case EV_CTRL + EV_END:
    case EV_CTRL + EV_SHIFT + EV_END:
      if (s.current_line == last_index(e) || !store(e)) return -1;
      move_to(e, last_index(e));
      // Fills the window with the end of the text: 50 lines in 20 rows give top_line 30. A text
      // shorter than the window starts at 0.
      s.top_line = std::max(0, s.line_count - s.rows);
      fix_row(e);
      vertical_mark();
      return -1;
    case EV_INS:
      s.insert_mode = s.insert_mode == 1 ? 2 : 1;
      return -1;
    default:
      break;
  }
  // In a read-only text the editing keys end here. Without this they would change the text below
  // or, if unused, reach the caller as ED_KEY.
  if (ro) {
    if (code == EV_DEL || code == EV_BSP || code == EV_ENTER || code == EV_CTRL + 'Y' ||
        code == EV_CTRL + 'y' || code == EV_ALT + EV_BSP || code == EV_SHIFT + EV_DEL ||
        code == EV_CTRL + EV_INS || code == EV_SHIFT + EV_INS || code == EV_CTRL + EV_SHIFT + EV_INS ||
        code == EV_PLUS || code == EV_MINUS || code == EV_SLASH || code == EV_STAR || code == EV_FIVE ||
        (code < 256 && ev.kind == KIND_CHAR) || (ev.kind == KIND_UNKNOWN && pc_key_char()))
      return -1;
  }
  switch (code) {
    case EV_PLUS: type_char(e, '+'); return -1;
    case EV_MINUS: type_char(e, '-'); return -1;
    case EV_SLASH: type_char(e, '/'); return -1;
    case EV_STAR: type_char(e, '*'); return -1;
    case EV_FIVE: type_typed(e, 250, 0); return -1;
    case EV_DEL: delete_char(e); return -1;
    case EV_BSP: {
      if (s.cursor_column == 1) return -1;
      const uint16_t scroll = s.scroll_column;
      cursor_left(e);
      if (scroll != s.scroll_column) draw_all(e);
      delete_char(e);
      return -1;
    }
    case EV_ENTER: split_line(e); return -1;
    case EV_CTRL + 'Y':
    case EV_CTRL + 'y':
      delete_line(e);
      return -1;
    case EV_ALT + EV_BSP:
      // Loading the stored text again drops the edits made in the buffer since the line was last
      // stored.
      load_current(e);
      draw_current(e);
      // The restored line may end left of the visible part; Home brings the view back to it.
      if (buf_length(e) < s.scroll_column) return key(e, EventRecord{EV_HOME, KIND_SPECIAL, 0, 0});
      return -1;
    case EV_SHIFT + EV_DEL: cut_block(e); return -1;
    case EV_CTRL + EV_INS: copy_block(e, false); return -1;
    case EV_SHIFT + EV_INS: paste(e, false); return -1;
    case EV_CTRL + EV_SHIFT + EV_INS: paste(e, true); return -1;
    default: break;
  }
  if (code > 0 && code < 256 && ev.kind == KIND_CHAR) {
    const char32_t typed = pc_key_char();
    // The character the terminal typed, when this key is the one it came with.
    const bool same = typed && (typed == code || cp866_from_unicode(typed) == code);
    // Below 0x80 the byte is the character itself, so 0 is passed and type_typed works from the
    // byte.
    type_typed(e, static_cast<uint8_t>(code), same && code >= 0x80 ? typed : 0);
    return -1;
  }
  if (ev.kind == KIND_UNKNOWN && pc_key_char()) {
    type_typed(e, '?', pc_key_char());
    return -1;
  }
  // A key the editor has no use for ends the call. The line is stored first, so the caller finds
  // the text up to date.
  if (!store(e)) return -1;
  return ED_KEY;
}

}  // namespace

void editor_beep() { ui_bell(); }

void block_clear(Editor& e) {
  EditorState& s = e.s;
  if (s.block_mode == 0) return;
  // The bounds are kept for repaint_block, which needs to know the lines that lose their marking.
  const int32_t f = s.block_first_line, l = s.block_last_line;
  const uint8_t m = s.block_mode;
  s.block_mode = 0;
  s.block_first_line = s.block_last_line = -1;
  s.block_first_column = s.block_last_column = -1;
  repaint_block(e, f, l, m);
}

void place_cursor(Editor& e, int c) {
  EditorState& s = e.s;
  // A column in view moves the cursor alone. Otherwise the view returns to the left edge if the
  // column fits there, or scrolls until it is the last one shown: column 100 in 78 columns gives
  // scroll 22.
  if (s.scroll_column < c - 1 && c - 1 < s.scroll_column + s.columns) {
    s.window_column = static_cast<uint8_t>(c - s.scroll_column);
  } else if (c <= s.columns) {
    s.scroll_column = 0;
    s.window_column = static_cast<uint8_t>(c);
  } else {
    s.scroll_column = static_cast<uint16_t>(c - s.columns);
    s.window_column = s.columns;
  }
  s.cursor_column = static_cast<uint16_t>(c);
}

void go_to_line(Editor& e, int index) {
  index = std::clamp(index, 0, last_index(e));
  // From the current line, or from the nearer end (the tail stands after the last line).
  const int from_current = std::abs(index - e.s.current_line), from_end = e.s.line_count - index;
  LineRef r;
  if (index <= from_current && index <= from_end) r = line_step(e, first_line(e), index);
  else if (from_end < from_current) r = line_step(e, e.tail(), -from_end);
  else r = line_step(e, e.current(), index - e.s.current_line);
  e.set_current(r);
  e.s.current_line = index;
}

int handle_event(Editor& e, int kind, const EventRecord& ev) {
  EditorState& s = e.s;
  const EditContext& k = *e.ctx;
  // The caller's search keys and click areas come first.
  for (int i = 0; i < k.hot_zone_count && i < 3; ++i) {
    const HotZone& z = k.hot_zones[i];
    // The sign tells mouse buttons apart: a negative code wants the right button, any other code
    // the left. For keys it is dropped.
    const int code = z.code < 0 ? -z.code : z.code;
    bool hit = false;
    if (kind == EV_KEY) hit = ev.code == code;
    else if (kind == EV_PRESS)
      hit = ev.row() >= z.top && ev.row() <= z.bottom && ev.column() >= z.left &&
            ev.column() <= z.right && (ev.code == 1) == (z.code < 0);
    if (hit) {
      run_search(e, i);
      return -1;
    }
  }
  // Kept from before the event, to see below whether the block changed and to repaint the lines it
  // covered.
  const int32_t f = s.block_first_line, l = s.block_last_line;
  const uint8_t m = s.block_mode;
  int r;
  if (kind == EV_KEY) {
    s.block_key = is_block_key(ev.code) && !e.read_only();
    // A key that does not work on the block unmarks it before it acts, so typing leaves the marked
    // text in place.
    if (!s.block_key) block_clear(e);
    r = key(e, ev);
    s.block_key = 0;
  } else {
    if (kind == EV_PRESS && !e.read_only()) block_clear(e);
    r = mouse(e, kind, ev);
  }
  // A column block can change its columns while its lines stay the same, and these tests do not
  // compare columns, so it is repainted after each event that gets this far.
  if (s.block_mode != m || s.block_first_line != f || s.block_last_line != l || s.block_mode == 2)
    repaint_block(e, f, l, m);
  return r;
}
