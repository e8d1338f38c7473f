// Drawing the text window: rows from the store (the current one from the line buffer), the
// marked block in the title colours, the status numbers and the scroll mark.
#include <algorithm>
#include <cstdio>
#include <string>

#include "editor_internal.h"
#include "pc.h"
#include "cp866.h"
#include "host_text.h"
#include "text_codes.h"

namespace {

bool marked(const Editor& e, int line, int column) {
  const EditorState& s = e.s;
  if (s.block_mode == 0 || line < s.block_first_line || line > s.block_last_line) return false;
  return s.block_mode == 1 || (column >= s.block_first_column && column <= s.block_last_column);
}

// The text of line `index` (the current one from the line buffer).
std::string_view line_text(const Editor& e, LineRef r, int index) {
  if (index == e.s.current_line) return {buf_text(e), static_cast<size_t>(buf_length(e))};
  return {node_text(e, r), static_cast<size_t>(node_length(e, r))};
}

// A row of a UTF-8 text: each code shows its character, a wide one in two cells.
void draw_text_row(Editor& e, int abs_row, int index, std::string_view text, bool has_line) {
  const WindowSpec& w = *e.s.window;
  const uint8_t body = make_attr(w.body_bg, w.body_fg), mark = make_attr(w.title_bg, w.title_fg);
  int column = e.s.scroll_column + 1;
  for (int c = 1; c <= e.s.columns; ++column) {
    const uint8_t code = column <= static_cast<int>(text.size()) ? static_cast<uint8_t>(text[column - 1]) : ' ';
    const uint8_t attr = has_line && marked(e, index, column) ? mark : body;
    const TextGlyph g = text_glyph(e, code);
    auto put = [&](uint8_t byte, char32_t ch) {
      if (uint8_t* cell = scr_cell(abs_row, w.left + c)) {
        pc_put_char(cell, byte, ch);
        cell[1] = attr;
      }
      ++c;
    };
    if (g.cells == 2 && c == e.s.columns) {
      put(' ', 0);  // no room for both halves
    } else {
      put(g.byte, g.ch);
      if (g.cells == 2) put(g.byte, PC_WIDE_RIGHT);
    }
  }
}

// One row: characters written by length, so that 0 bytes are drawn too (as 250 in a binary
// text).
void draw_row(Editor& e, int row, LineRef r, bool has_line) {
  const WindowSpec& w = *e.s.window;
  const int abs_row = w.top + row;
  const int index = e.s.top_line + row - 1;
  std::string_view text = has_line ? line_text(e, r, index) : std::string_view{};
  const uint8_t body = make_attr(w.body_bg, w.body_fg), mark = make_attr(w.title_bg, w.title_fg);
  if (e.s.codes) return draw_text_row(e, abs_row, index, text, has_line);
  for (int c = 1; c <= e.s.columns; ++c) {
    uint8_t* cell = scr_cell(abs_row, w.left + c);
    if (!cell) continue;
    const int column = e.s.scroll_column + c;
    uint8_t ch = column <= static_cast<int>(text.size()) ? static_cast<uint8_t>(text[column - 1]) : ' ';
    if (ch == 0 && e.s.binary) ch = 250;
    // The byte alone: no host character of what was drawn here before shows through it.
    pc_put_char(cell, ch, 0);
    cell[1] = has_line && marked(e, index, column) ? mark : body;
  }
}

}  // namespace

void draw_rows(Editor& e, int from_row, int to_row) {
  from_row = std::max(from_row, 1);
  to_row = std::min<int>(to_row, e.s.rows);
  if (from_row > to_row) return;
  const int first_index = e.s.top_line + from_row - 1;
  LineRef r = e.current();
  bool has = first_index < e.s.line_count;
  if (has) r = line_step(e, r, first_index - e.s.current_line);
  for (int row = from_row; row <= to_row; ++row) {
    draw_row(e, row, r, has);
    if (has) {
      r = node_next(e, r);
      has = e.s.top_line + row < e.s.line_count;
    }
  }
  e.s.bottom_line = std::min(e.s.top_line + e.s.rows - 1, e.s.line_count - 1);
}

void draw_all(Editor& e) { draw_rows(e, 1, e.s.rows); }

void draw_current(Editor& e) {
  const int row = e.s.current_line - e.s.top_line + 1;
  draw_row(e, row, e.current(), true);
}

void repaint_block(Editor& e, int32_t old_first, int32_t old_last, uint8_t old_mode) {
  const EditorState& s = e.s;
  int lo = s.line_count, hi = -1;
  if (old_mode) lo = std::min<int>(lo, old_first), hi = std::max<int>(hi, old_last);
  if (s.block_mode) lo = std::min<int>(lo, s.block_first_line), hi = std::max<int>(hi, s.block_last_line);
  if (hi < lo) return;
  // Wide characters put columns and cells apart: those rows are drawn again whole.
  if (s.codes) return draw_rows(e, lo - s.top_line + 1, hi - s.top_line + 1);
  // Only the colours of the rows concerned are written again; their characters are the same.
  const WindowSpec& w = *s.window;
  const uint8_t body = make_attr(w.body_bg, w.body_fg), mark = make_attr(w.title_bg, w.title_fg);
  for (int line = std::max<int>(lo, s.top_line); line <= hi && line < s.top_line + s.rows; ++line) {
    if (line >= s.line_count) break;
    for (int c = 1; c <= s.columns; ++c)
      if (uint8_t* cell = scr_cell(w.top + line - s.top_line + 1, w.left + c))
        cell[1] = marked(e, line, s.scroll_column + c) ? mark : body;
  }
}

TextGlyph text_glyph(const Editor& e, uint8_t code) {
  if (code < 0x80 || !e.s.codes) return {code, 0, 1};
  HostGlyph g;
  std::string utf8;
  utf8_append(utf8, e.s.codes->chars[code]);
  host_glyph(utf8, g);
  return {g.byte, g.ch, std::max<uint8_t>(g.cells, 1)};
}

int cursor_cell(const Editor& e) {
  const EditorState& s = e.s;
  if (!s.codes) return s.window_column;
  int cells = 0;
  const std::string_view text(buf_text(e), static_cast<size_t>(buf_length(e)));
  for (int column = s.scroll_column + 1; column < s.cursor_column; ++column)
    cells += column <= static_cast<int>(text.size()) ? text_glyph(e, static_cast<uint8_t>(text[column - 1])).cells : 1;
  return cells + 1;
}

namespace {

// Digits of the status numbers: five, or as many as the longest has.
int status_digits(int64_t n) {
  int d = 5;
  for (int64_t p = 100000; n >= p; p *= 10) ++d;
  return d;
}

// n in `width` digits, with leading zeros; blanks for a number not known.
std::string zero_padded(int64_t n, int width) {
  if (n < 0) return std::string(static_cast<size_t>(width), ' ');
  std::string t = std::to_string(n);
  if (static_cast<int>(t.size()) < width) t.insert(0, width - t.size(), '0');
  return t;
}

}  // namespace

void draw_line_fields(const EditContext& k, uint8_t& width, bool whole, const StatusField* count,
                      const StatusField* line) {
  // A longer number moves both fields and their separators to the left, into the cells of
  // the file's name; the width does not shrink again while the view lasts.
  int w = width;
  for (const StatusField* f : {count, line})
    if (f) w = std::max(w, status_digits(f->value));
  if (w != width) whole = true;
  width = static_cast<uint8_t>(w);
  const int shift = w - 5;
  auto put = [&](const uint8_t* at, int left, const char* t) {
    if (at[0] && at[1] > left) scr_text(at[0], at[1] - left, t, k.status_colours[0], k.status_colours[1], 0);
  };
  if (whole && shift > 0) {
    put(k.line_count_at, 2 * shift + 3, " \xba ");
    const int gap = k.line_number_at[1] - k.line_count_at[1] - 5;  // the cells between the fields
    if (k.line_count_at[0] == k.line_number_at[0] && gap == 3)
      put(k.line_number_at, shift + 3, " \xb3 ");
  }
  if (count && (whole || count->changed)) put(k.line_count_at, 2 * shift, zero_padded(count->value, w).c_str());
  if (line && (whole || line->changed)) put(k.line_number_at, shift, zero_padded(line->value, w).c_str());
}

void draw_status(Editor& e) {
  const EditContext& k = *e.ctx;
  if (k.status_colours[0] == 0 && k.status_colours[1] == 0) return;
  EditorState& s = e.s;
  const StatusField count{s.line_count, e.old_line_count != s.line_count};
  const StatusField line{static_cast<int64_t>(s.current_line) + 1, e.old_current_line != s.current_line};
  draw_line_fields(k, s.status_width, e.status_dirty, &count, &line);
  if (e.status_dirty || e.old_cursor_column != s.cursor_column) {
    char text[8];
    std::snprintf(text, sizeof text, "%-4u", static_cast<unsigned>(s.cursor_column));
    if (k.column_at[0]) scr_text(k.column_at[0], k.column_at[1], text, k.status_colours[0], k.status_colours[1], 0);
  }
  if (e.status_dirty || e.old_scroll != s.scroll_column) draw_scroll_mark(e);
  e.status_dirty = false;
  e.old_line_count = s.line_count;
  e.old_current_line = s.current_line;
  e.old_cursor_column = s.cursor_column;
  e.old_scroll = s.scroll_column;
}

void draw_scroll_mark(Editor& e) {
  const WindowSpec& w = *e.s.window;
  if (w.frame_style < FRAME_SINGLE) return;
  uint8_t* cell = scr_cell(w.top, w.left + 1);
  if (!cell) return;
  if (e.s.scroll_column > 0) {
    cell[0] = 26;
    cell[1] = make_attr(w.frame_bg, w.frame_fg | 8);
  } else {
    cell[0] = w.frame_style == FRAME_DOUBLE ? 205 : 196;
    cell[1] = make_attr(w.frame_bg, w.frame_fg);
  }
}
