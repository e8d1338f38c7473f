#include "file_pager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "dos.h"
#include "editor_internal.h"
#include "host_text.h"
#include "msg_box.h"
#include "page_core.h"
#include "pc.h"

namespace {

class DosReader : public PageReader {
 public:
  explicit DosReader(int handle) : h_(handle), size_(dos_file_length(handle)) {}
  int64_t size() const override { return size_; }
  int read(int64_t at, char* out, int n) override {
    if (dos_seek(h_, at, DOS_SEEK_SET) != at) return -1;
    int got = 0;
    while (got < n) {
      const int k = dos_read(h_, out + got, n - got);
      if (k < 0) return -1;
      if (k == 0) break;
      got += k;
    }
    return got;
  }
  int64_t next_data(int64_t at) override {
    const int64_t next = dos_next_data(h_, at);
    return next < at ? at : next;
  }

 private:
  int h_;
  int64_t size_;
};

// A file whose first 64 KB are valid UTF-8 with characters beyond ASCII is shown by its
// characters, as the editor and the quick view show it.
bool starts_as_utf8(PageReader& reader) {
  std::string head(1 << 16, '\0');
  const int n = reader.read(0, head.data(), static_cast<int>(head.size()));
  if (n <= 0) return false;
  head.resize(static_cast<size_t>(n));
  const bool wide = std::any_of(head.begin(), head.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
  return wide && utf8_valid(head, true);
}

// The window's state: the top row's offset, the cursor's row and column, and line numbers
// while they are known (counted from a known row; -1 after a jump to the end).
class PagerView {
 public:
  PagerView(Pager& p, WindowSpec& w, const EditContext& k, bool utf8, const PagerPlace& at)
      : p_(p), w_(w), k_(k), rows_(w.bottom - w.top - 1), cols_(w.right - w.left - 1), utf8_(utf8),
        top_(std::min(at.top, p.size())), top_line_(at.top_line), line_count_(at.line_count),
        cursor_row_(at.cursor_row), column_(at.column), scroll_(at.scroll) {}

  int run(PagerPlace& at, EventRecord& ev) {
    // The file may have become shorter while the front end had the screen.
    cursor_row_ = std::min(cursor_row_, last_filled_row());
    // A narrower window (after a resize) still shows the cursor's column.
    if (column_ >= scroll_ + cols_) scroll_ = column_ - cols_ + 1;
    draw();
    for (;;) {
      const int r = turn(ev);
      if (r < 0) continue;
      at.top = top_, at.top_line = top_line_, at.line_count = line_count_;
      at.cursor_row = cursor_row_, at.column = column_, at.scroll = scroll_;
      return r;
    }
  }

 private:
  // One event: a PAGE_* result that ends the view, or -1.
  int turn(EventRecord& ev) {
    status();
    win_cur_move(&w_, cursor_row_ + 1, column_ - scroll_ + 1);
    cur_shape(CUR_BLOCK);
    ev = EventRecord{};
    const int kind = get_event(&ev, EM_RESIZE);
    cur_shape(CUR_HIDDEN);
    if (scr_size_changes() != size_) return PAGE_RESIZED;
    if (kind == EV_PRESS && ev.row() == screen_info.rows) {
      // The key bar as the editor's: Save is a save under a new name (right button) only,
      // since the file is what the view shows.
      const int c = ev.column();
      if (c >= 72 && c <= 79) return PAGE_QUIT;
      if (c >= 33 && c <= 41) search(ev.code != 1);
      if ((c >= 2 && c <= 8 && ev.code == 1) || (c >= 12 && c <= 19) || (c >= 23 && c <= 29)) return PAGE_CLICK;
      return -1;
    }
    if (kind != EV_KEY) return -1;
    switch (ev.code) {
      case EV_ESC:
      case EV_F10:
      case EV_SHIFT + EV_F10: return PAGE_QUIT;
      case EV_SHIFT + EV_F2:
      case EV_F4:
      case EV_F5: return PAGE_KEY;
      default: key(ev.code); return -1;
    }
  }

  int64_t row_at(int i) {
    int64_t r = top_;
    for (int k = 0; k < i && r >= 0; ++k) r = p_.next_row(r);
    return r;
  }
  int64_t cursor_start() { return row_at(cursor_row_); }

  void draw() {
    const uint8_t body = make_attr(w_.body_bg, w_.body_fg), mark = make_attr(w_.title_bg, w_.title_fg);
    int64_t r = top_;
    for (int row = 1; row <= rows_; ++row) {
      const std::string text = r >= 0 ? p_.row_text(r) : std::string();
      if (utf8_) {
        draw_utf8_row(row, text, r >= 0 && r == match_row_);
        if (r >= 0) r = p_.next_row(r);
        continue;
      }
      for (int c = 1; c <= cols_; ++c) {
        uint8_t* cell = scr_cell(w_.top + row, w_.left + c);
        if (!cell) continue;
        const int column = scroll_ + c - 1;
        uint8_t ch = column < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[column]) : ' ';
        if (ch == 0 && p_.format().binary) ch = 250;
        cell[0] = ch;
        const bool lit = r >= 0 && r == match_row_ && column >= match_col_ && column < match_col_ + match_len_;
        cell[1] = lit ? mark : body;
      }
      if (r >= 0) r = p_.next_row(r);
    }
    uint8_t* cell = scr_cell(w_.top, w_.left + 1);
    if (cell && w_.frame_style >= FRAME_SINGLE) {
      cell[0] = scroll_ > 0 ? 26 : (w_.frame_style == FRAME_DOUBLE ? 205 : 196);
      cell[1] = make_attr(w_.frame_bg, scroll_ > 0 ? w_.frame_fg | 8 : w_.frame_fg);
    }
  }

  // A UTF-8 row by its characters from cell `scroll_` on, a wide one in two cells; the match
  // lit by its bytes.
  void draw_utf8_row(int row, std::string_view text, bool has_match) {
    const uint8_t body = make_attr(w_.body_bg, w_.body_fg), mark = make_attr(w_.title_bg, w_.title_fg);
    int c = 1, cell = 0;
    size_t at = 0;
    auto put = [&](uint8_t byte, char32_t ch, uint8_t attr) {
      if (uint8_t* p = scr_cell(w_.top + row, w_.left + c)) {
        pc_put_char(p, byte, ch);
        p[1] = attr;
      }
      ++c;
    };
    while (c <= cols_) {
      if (at >= text.size()) {
        put(' ', 0, body);
        continue;
      }
      HostGlyph g;
      const int n = std::max(1, host_glyph(text.substr(at), g));
      const int width = std::max<int>(g.cells, 1);
      const bool lit = has_match && static_cast<int>(at) >= match_col_ && static_cast<int>(at) < match_col_ + match_len_;
      if (cell >= scroll_) {
        if (width == 2 && c == cols_) {
          put(' ', 0, body);  // no room for both halves
        } else {
          put(g.byte, g.ch, lit ? mark : body);
          if (width == 2) put(g.byte, PC_WIDE_RIGHT, lit ? mark : body);
        }
      }
      cell += width;
      at += static_cast<size_t>(n);
    }
  }

  void put(const uint8_t* at, const char* text) {
    if (at[0]) scr_text(at[0], at[1], text, k_.status_colours[0], k_.status_colours[1], 0);
  }

  void status() {
    if (k_.status_colours[0] == 0 && k_.status_colours[1] == 0) return;
    const StatusField count{line_count_ > 0 ? line_count_ : -1, true};
    const StatusField line{top_line_ >= 0 ? top_line_ + cursor_row_ + 1 : -1, true};
    draw_line_fields(k_, status_width_, true, &count, &line);
    char text[24];
    std::snprintf(text, sizeof text, "%-4d", column_ + 1);
    put(k_.column_at, text);
  }

  // One row up or down, while there is one.
  void scroll_row(bool down) {
    if (down) {
      if (row_at(rows_) < 0) return;
      top_ = p_.next_row(top_);
      if (top_line_ >= 0) ++top_line_;
    } else if (top_ > 0) {
      top_ = p_.prev_row(top_);
      top_line_ = top_ == 0 ? 0 : (top_line_ >= 0 ? top_line_ - 1 : -1);
    }
  }

  // The last row that exists at or below the window's row i.
  int last_filled_row() {
    int i = 0;
    for (int64_t r = top_; i + 1 < rows_ && (r = p_.next_row(r)) >= 0;) ++i;
    return i;
  }

  void go_top() {
    top_ = 0, top_line_ = 0, cursor_row_ = 0;
  }

  void go_end() {
    const int64_t last = p_.last_row();
    top_ = last;
    for (int i = 1; i < rows_ && top_ > 0; ++i) top_ = p_.prev_row(top_);
    // The numbers are known only when the window's top is known to be the first row.
    top_line_ = top_ == 0 ? 0 : -1;
    cursor_row_ = last_filled_row();
    if (top_line_ == 0) line_count_ = cursor_row_ + 1;
  }

  void key(int code) {
    const int old_scroll = scroll_;
    const int64_t old_top = top_;
    switch (code) {
      case EV_UP:
        if (cursor_row_ > 0) --cursor_row_;
        else scroll_row(false);
        break;
      case EV_DOWN:
        if (cursor_row_ < rows_ - 1 && row_at(cursor_row_ + 1) >= 0) ++cursor_row_;
        else if (cursor_row_ == rows_ - 1) scroll_row(true);
        break;
      case EV_PGUP: {
        if (top_ == 0) return;
        int moved = 0;
        while (moved < rows_ && top_ > 0) top_ = p_.prev_row(top_), ++moved;
        if (moved < rows_) cursor_row_ = 0;
        top_line_ = top_ == 0 ? 0 : (top_line_ >= 0 ? top_line_ - moved : -1);
        break;
      }
      case EV_PGDN: {
        // A page on while a row lies below the window; the last page may be short.
        if (row_at(rows_) < 0) return;
        int moved = 0;
        for (int64_t next; moved < rows_ && (next = p_.next_row(top_)) >= 0; ++moved) top_ = next;
        if (top_line_ >= 0) top_line_ += moved;
        break;
      }
      case EV_CTRL + EV_HOME:
      case EV_CTRL + EV_PGUP:
        go_top();
        break;
      case EV_CTRL + EV_END:
      case EV_CTRL + EV_PGDN:
        go_end();
        break;
      case EV_HOME: column_ = 0; break;
      case EV_END: column_ = static_cast<int>(p_.row_text(cursor_start()).size()); break;
      case EV_LEFT:
        if (column_ > 0) --column_;
        break;
      case EV_RIGHT:
        if (column_ < p_.format().max_line - 1) ++column_;
        break;
      case EV_F7: search(true); return;
      case EV_SHIFT + EV_F7: search(false); return;
      default: return;
    }
    cursor_row_ = std::min(cursor_row_, last_filled_row());
    fit_column();
    if (scroll_ != old_scroll || top_ != old_top) match_row_ = -1;
    draw();
  }

  void fit_column() {
    if (column_ < scroll_) scroll_ = column_;
    if (column_ >= scroll_ + cols_) scroll_ = column_ - cols_ + 1;
  }

  // F7 asks for the text; Shift-F7 finds the next one (asking when nothing was asked yet).
  void search(bool ask) {
    if (p_.size() == 0) return;
    if ((ask || search_what().text.empty()) && !search_ask(k_.dialog_colours)) return;
    const SearchWhat what = search_what();
    // The box holds code page 866; a UTF-8 file is searched for the same characters.
    const std::string utf8 = p_.format().utf8 ? search_text_utf8() : std::string();
    const std::string_view text = p_.format().utf8 ? std::string_view(utf8) : what.text;
    const int64_t row = cursor_start();
    const int64_t from = row < 0 ? 0 : row + byte_of_column(row, column_);
    int64_t hit = p_.find(from, text, what.whole_word, what.match_case);
    if (hit == -1 && from > 0) hit = p_.find(0, text, what.whole_word, what.match_case);
    if (hit < 0) {
      WindowSpec style = plain_spec;
      msg_box(&style, " Search string not found ", "  Ok  ", 0);
      return;
    }
    show(hit, static_cast<int>(text.size()));
  }

  // How far into the row at `start` display column `col` lies (past the text: its end).
  int64_t byte_of_column(int64_t start, int col) {
    const int64_t next = p_.next_row(start);
    const int64_t end = next < 0 ? p_.size() : next;
    int64_t at = start;
    while (at < end && p_.column_of(start, at) < col) ++at;
    return at - start;
  }

  void show(int64_t hit, int length) {
    const int64_t row = p_.prev_row(hit + 1);
    // The match's row goes near the middle, as far as the rows above it go.
    top_ = row;
    int up = 0;
    for (; up < rows_ / 2 && top_ > 0; ++up) top_ = p_.prev_row(top_);
    top_line_ = top_ == 0 ? 0 : -1;
    cursor_row_ = up;
    match_row_ = row;
    match_col_ = p_.column_of(row, hit);
    match_len_ = length;
    column_ = match_col_ + 1;
    if (match_col_ + length > scroll_ + cols_) scroll_ = match_col_ + length - cols_;
    if (match_col_ < scroll_) scroll_ = match_col_;
    fit_column();
    draw();
  }

  Pager& p_;
  WindowSpec& w_;
  const EditContext& k_;
  int rows_, cols_;
  bool utf8_;
  int64_t top_;
  int64_t top_line_, line_count_;
  int cursor_row_, column_, scroll_;
  int64_t match_row_ = -1;
  int match_col_ = 0, match_len_ = 0;
  uint8_t status_width_ = 5;
  const unsigned size_ = scr_size_changes();
};

}  // namespace

int page_file(const char* file_name, WindowSpec& win, const EditContext& ctx, PagerPlace& place,
              EventRecord& ev) {
  const int h = dos_open(file_name ? file_name : "", DOS_OPEN_READ);
  if (h < 0) return PAGE_UNREADABLE;
  DosReader reader(h);
  PageFormat format;
  format.max_line = ctx.max_line_length ? ctx.max_line_length : kEditDefaultLineLength;
  format.tab = ctx.tab_size ? ctx.tab_size : kEditDefaultTab;
  format.binary = page_looks_binary(reader, format.max_line);
  // The front end saved the screen before; it closes what is open here.
  win_open(SAVE_NONE, &win);
  if (format.binary && !place.shown) msg_box(&alert_spec, " Binary file accepted ", "  Ok  ", 0);
  place.shown = true;
  format.utf8 = !format.binary && starts_as_utf8(reader);
  Pager pager(reader, format);
  const int r = PagerView(pager, win, ctx, format.utf8, place).run(place, ev);
  dos_close(h);
  return r;
}
