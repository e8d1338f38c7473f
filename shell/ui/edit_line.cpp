/*
 * Edits a line of text in a private copy and writes it back when an edit ends. The constructor
 * cuts the field to the screen and makes the copy, which must be checked with ok() before run().
 * There run_modal passes events to handlers that send characters to type() and special keys to
 * special(); these change the text and redraw the field. The methods share the length n_, the
 * cursor index p_ and the first shown index o_, and keep o_ <= p_ <= n_ with p_ - o_ below the
 * width w_. edit_line() wraps a session for a single run.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "edit_session.h"
#include "host_text.h"
#include "modal.h"
#include "pc.h"
#include "screen.h"
#include "secrets.h"
#include "ui_state.h"

namespace {

bool is_grey_plus_minus(uint16_t code) {
  // Shift, Ctrl and Alt are taken off first, so plus and minus match with them held as well.
  uint16_t base = code & ~(EV_SHIFT | EV_CTRL | EV_ALT);
  return base == EV_PLUS || base == EV_MINUS;
}

}  // namespace

void EditSession::place() {
  // Screen columns count from 1. Columns 75 to 84 on an 80-column screen give a width of 6; a
  // field wholly outside gives less than 1, which callers have to check.
  first_ = std::max<int>(line_.first_col, 1);
  int last = std::min<int>(line_.last_col, screen_info.columns);
  w_ = last - first_ + 1;
  row_ = line_.row;
}

EditSession::EditSession(const EditLine& line) : line_(line) {
  // The field is cut to the screen; a field with no cell there cannot be edited.
  place();
  if (w_ < 1 || row_ < 1 || row_ > screen_info.rows || !line.text) return;
  cap_ = line.capacity;
  text_.reset(new (std::nothrow) char[static_cast<size_t>(cap_) + 2]);
  if (!text_) return;
  // A text longer than the capacity is cut to it, and needs no terminating zero within that
  // length.
  n_ = static_cast<int>(strnlen(line.text, static_cast<size_t>(cap_)));
  std::memcpy(text_.get(), line.text, static_cast<size_t>(n_));
  text_[n_] = 0;
  if (line.host) {
    host_.reset(new (std::nothrow) char32_t[static_cast<size_t>(cap_) + 2]());
    if (!host_) {
      // Dropping the text copy too makes ok() report the failure.
      text_.reset();
      return;
    }
    std::copy(line.host, line.host + n_, host_.get());
  }
  insert_ = !(line.flags & EL_OVERWRITE);
  selected_ = (line.flags & EL_PRESELECT) && n_ > 0;
  // The cursor normally starts behind the text, scrolled so that it has a cell: 30 characters in
  // 20 cells give o_ = 11 and p_ = 30, the last cell. A text exactly as long as the field is shown
  // whole instead, with the cursor on its last character.
  if (line.flags & EL_CURSOR_START) {
    p_ = o_ = 0;
  } else if (n_ == w_) {
    p_ = n_ - 1;
    o_ = 0;
  } else {
    p_ = n_;
    o_ = std::max(0, n_ - w_ + 1);
  }
}

EditSession::~EditSession() {
  // The whole buffer is wiped, not just n_ bytes, because replacing a preselected text leaves old
  // characters behind the new end.
  if (text_ && (line_.flags & EL_MASK)) secret_wipe(text_.get(), static_cast<size_t>(cap_) + 2);
}

void EditSession::draw(bool show_selection) {
  int bg = line_.bg, fg = line_.fg;
  if (show_selection && selected_ && (line_.flags & EL_SHOW_SELECT)) {
    bg = line_.fg & 7;  // a bright foreground loses its intensity as a background
    fg = line_.bg;
  }
  for (int i = 0; i < w_; ++i) {
    // Cells behind the text are blank and keep the normal colours, so a selection covers just the
    // characters.
    int at = o_ + i;
    const uint8_t byte = at >= n_ ? ' ' : (line_.flags & EL_MASK) ? '*' : static_cast<uint8_t>(text_[at]);
    scr_fill(row_, first_ + i, byte, at < n_ ? bg : line_.bg, at < n_ ? fg : line_.fg, 1, 0);
    // One cell a character: a wide one keeps its '?'.
    char32_t ch = at < n_ && host_ && !(line_.flags & EL_MASK) ? host_[at] : 0;
    if (ch && host_char_cells(ch) != 1) ch = 0;
    if (uint8_t* cell = scr_cell(row_, first_ + i)) pc_put_char(cell, byte, ch);
  }
}

void EditSession::copy_back() const {
  std::memcpy(line_.text, text_.get(), static_cast<size_t>(n_));
  line_.text[n_] = 0;
  if (host_) {
    std::copy(host_.get(), host_.get() + n_, line_.host);
    line_.host[n_] = 0;
  }
}

void EditSession::remove_at(int i) {
  if (i >= n_) return;
  // The count takes the terminating zero along: deleting index 2 of 5 characters moves bytes 3, 4
  // and 5 down by one.
  std::memmove(&text_[i], &text_[i + 1], static_cast<size_t>(n_ - i));
  if (host_) std::copy(&host_[i + 1], &host_[n_ + 1], &host_[i]);
  --n_;
  draw(false);
}

bool EditSession::refuses(uint8_t c) const {
  if (!(line_.flags & EL_DIGITS) || (c >= '0' && c <= '9')) return false;
  if (line_.flags & EL_BEEP) play_tune(1, 20, "E");
  return true;
}

void EditSession::type(uint8_t c, char32_t host) {
  // At capacity, insert mode refuses everything, while overwrite mode refuses only at the end,
  // where a character would be appended.
  if (insert_ ? n_ >= cap_ : (n_ == cap_ && p_ == n_)) return;
  if (refuses(c)) return;
  if (insert_ || p_ == n_) {
    std::memmove(&text_[p_ + 1], &text_[p_], static_cast<size_t>(n_ - p_ + 1));
    if (host_) std::copy_backward(&host_[p_], &host_[n_ + 1], &host_[n_ + 2]);
    ++n_;
  }
  text_[p_] = static_cast<char>(c);
  if (host_) host_[p_] = host;
  // A field as long as its capacity keeps the cursor on its last cell.
  if (!(full_field() && p_ + 1 == w_)) ++p_;
  if (p_ - o_ >= w_) ++o_;
  draw(false);
}

bool EditSession::special(uint16_t code, int& result) {
  switch (code) {
    case EV_ESC:
      result = -1;
      return true;
    case EV_ENTER:
      result = n_;
      return true;
    case EV_LEFT:
    case EV_BSP:
      // Backspace is a step left followed by a delete at the new position, so at the start it does
      // nothing.
      if (p_ == 0) break;
      --p_;
      if (p_ < o_) {
        o_ = p_;
        draw(false);
      }
      if (code == EV_BSP) remove_at(p_);
      break;
    case EV_DEL:
      remove_at(p_);
      break;
    case EV_RIGHT:
      // In a full field there is no position behind the text, so the cursor stops on the last
      // cell.
      if (p_ == n_ || (full_field() && p_ == w_ - 1)) break;
      ++p_;
      if (p_ - o_ >= w_) {
        ++o_;
        draw(false);
      }
      break;
    case EV_HOME:
      p_ = 0;
      if (o_ > 0) {
        o_ = 0;
        draw(false);
      }
      break;
    case EV_END:
      if (p_ == n_) break;
      if (full_field()) {
        p_ = w_ - 1;
      } else if (n_ >= w_) {
        o_ = n_ - w_ + 1;
        p_ = n_;
        draw(false);
      } else {
        p_ = n_;
      }
      break;
    case EV_INS:
      insert_ = !insert_;
      break;
    default:
      if (line_.flags & EL_STAY) break;
      result = -2;
      return true;
  }
  return false;
}

int EditSession::run(EventRecord* event) {
  int kind, crow, ccol;
  // Cursor shape and position are saved here and put back after the edit.
  cur_get(&kind, &crow, &ccol);
  draw(true);
  Modal m;
  m.show = [&] {
    cur_shape(insert_ ? CUR_UNDERLINE : CUR_BLOCK);
    cur_move(row_, first_ + p_ - o_);
  };
  m.hide = [] { cur_shape(CUR_HIDDEN); };
  m.mouse = [&](int, EventRecord& ev) {
    int col = ev.column();
    if (ev.code == 1) return -1;
    if (ev.row() == row_ && col >= first_ && col < first_ + w_) {
      if (selected_) {
        selected_ = false;
        draw(false);
      }
      int at = o_ + (col - first_);
      // A click on the cursor's cell counts as Enter. The test comes before the limit to n_, so a
      // click far behind the text just moves the cursor to its end.
      if (at == p_) return n_;
      p_ = std::min(at, n_);
      return MODAL_GO_ON;
    }
    return line_.flags & EL_STAY ? MODAL_GO_ON : -3;
  };
  auto typed = [&](uint8_t c, char32_t ch) {
    if (c == 0) return MODAL_GO_ON;
    if (selected_) {
      // A character the field refuses leaves the preselected text alone.
      if (refuses(c)) return MODAL_GO_ON;
      selected_ = false;
      // The first accepted character replaces the preselected text: the copy is emptied, then
      // type() puts the character at index 0.
      n_ = p_ = o_ = 0;
      text_[0] = 0;
    }
    type(c, ch);
    return MODAL_GO_ON;
  };
  m.key = [&](EventRecord& ev) {
    int result = 0;
    bool is_special = ev.kind == KIND_SPECIAL ||
                      (ev.kind == KIND_SPECIAL_CHAR &&
                       (is_grey_plus_minus(ev.code) || (line_.flags & EL_GREY_SPECIAL)));
    if (is_special) {
      if (selected_) {
        // Editing keys drop the selection and then act at the cursor, so Del and Backspace do not
        // remove the whole text. Other keys leave it selected for a later run.
        switch (ev.code) {
          case EV_ESC: case EV_LEFT: case EV_RIGHT: case EV_HOME: case EV_END:
          case EV_INS: case EV_DEL: case EV_BSP: case EV_ENTER:
            selected_ = false;
            draw(false);
            break;
          default:
            return line_.flags & EL_STAY ? MODAL_GO_ON : -2;
        }
      }
      return special(ev.code, result) ? result : MODAL_GO_ON;
    }
    return typed(static_cast<uint8_t>(ev.kind == KIND_CHAR ? ev.code : ev.ch), 0);
  };
  // The character is edited as '?' with the real one beside it, so a digits-only field refuses it.
  if (host_) m.host_char = [&](char32_t ch) { return typed('?', ch); };
  EventRecord ev{};
  const int result = run_modal(m, ev);
  // After Esc or a right click the caller's buffer keeps what it held, unless the flag asks for
  // the edited text.
  if (result != -1 || (line_.flags & EL_KEEP_ON_ESC)) copy_back();
  draw(false);
  cur_shape(kind);
  cur_move(crow, ccol);
  if (event) *event = ev;
  return result;
}

int edit_line(const EditLine* line, EventRecord* event) {
  if (!line) return -1;
  EditSession s(*line);
  if (!s.ok()) return -1;
  return s.run(event);
}
