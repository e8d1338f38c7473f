#include "picker.h"

#include <algorithm>
#include <cstring>

std::string_view PickItems::at(int i) const {
  if (!items || i < 0 || i >= count) return {};
  if (!(flags & PL_FLAT)) {
    const char* s = static_cast<const char* const*>(items)[i];
    return s ? std::string_view(s) : std::string_view();
  }
  const char* p = static_cast<const char*>(items);
  if (!(flags & PL_STRINGS)) {
    const char* r = p + static_cast<size_t>(i) * record_size;
    return {r, strnlen(r, static_cast<size_t>(record_size))};
  }
  for (; i > 0; --i) p += std::strlen(p) + 1;
  return p;
}

Picker::Picker(const WindowSpec* box, PickItems items, uint16_t& top, uint16_t& current,
               int bar_bg, int bar_fg)
    : box_(box), items_(items), top_(top), current_(current), bar_bg_(bar_bg), bar_fg_(bar_fg),
      top_out_(top), current_out_(current) {}

void Picker::write_back() {
  top_out_ = static_cast<uint16_t>(top_);
  current_out_ = static_cast<uint16_t>(current_);
}

int Picker::in_top() const { return box_->top + (framed() ? 1 : 0); }
int Picker::in_left() const { return box_->left + (framed() ? 1 : 0); }
int Picker::in_height() const { return std::max(1, box_->bottom - box_->top + (framed() ? -1 : 1)); }
int Picker::in_width() const { return std::max(1, box_->right - box_->left + (framed() ? -1 : 1)); }

void Picker::end_of_list() {
  if (has(PL_BEEP) && !beeped_) play_tune(1, 30, "D");
  beeped_ = true;
}

void Picker::home() {
  if (current_ == 0 && top_ == 0) return end_of_list();
  current_ = top_ = 0;
}

void Picker::end() {
  int last = std::max(items_.count - 1, 0);
  int view = std::max(0, items_.count - visible());
  if (current_ == last && top_ == view) return end_of_list();
  current_ = last;
  top_ = view;
}

void Picker::page_up() {
  int v = visible();
  if (top_ > 0) {
    if (top_ < v) {
      top_ = current_ = 0;
    } else {
      top_ -= v;
      current_ = std::max(0, current_ - v);
    }
  } else if (current_ > 0) {
    current_ = 0;
  } else {
    end_of_list();
  }
}

void Picker::page_down() {
  int v = visible(), n = items_.count;
  if (top_ + v >= n) {
    int last_visible = std::max(0, std::min(top_ + v, n) - 1);
    if (current_ == last_visible) return end_of_list();
    current_ = last_visible;
  } else {
    top_ += v;
    current_ = std::min(current_ + v, n - 1);
  }
}

int Picker::click_item(int i, bool first) {
  if (i == current_ && !first) return PL_CHOSEN;
  current_ = i;
  return kGoOn;
}

void Picker::show_changes(int old_top, int old_current, int old_shift) {
  if (top_ != old_top || shift_ != old_shift) {
    draw_items();
  } else if (current_ != old_current) {
    draw_item(old_current);
    draw_item(current_);
  }
  draw_scroll_bar();
}

int Picker::run(uint16_t& flags, EventRecord* event) {
  flags_ = flags;
  int n = items_.count;
  current_ = std::clamp(current_, 0, std::max(n - 1, 0));
  int v = visible();
  if (current_ == 0) top_ = 0;
  else if (current_ < top_ || current_ >= top_ + v) top_ = current_ < v ? 0 : current_ - v + 1;

  bool opened = false;
  // At a new size the list is drawn again in its box (which its caller may have moved).
  BoxRedraw redraw([&] {
    if (opened) win_redraw(box_);
    draw_items();
    draw_scroll_bar();
  });
  if (!has(PL_ON_SCREEN)) {
    opened = win_open(has(PL_NO_SAVE) ? SAVE_NONE : SAVE_WHOLE, box_) == 0;
    if (opened && !has(PL_NO_SAVE)) redraw.take_newest_box();
    draw_items();
  } else if (has(PL_REDRAW)) {
    draw_items();
  } else {
    draw_item(current_);
  }
  draw_scroll_bar();

  EventRecord ev{};
  bool first = has(PL_FIRST_EVENT) && event;
  if (first) {
    ev = *event;
    flags = static_cast<uint16_t>(flags & ~PL_FIRST_EVENT);
    flags_ = flags;
  }
  int mask = 0, result = kGoOn;
  while (result == kGoOn) {
    int r;
    if (first) {
      r = ev.code <= 1 ? EV_PRESS : EV_KEY;
    } else {
      write_back();
      if (idle_stop()) {
        result = PL_STOPPED;
        break;
      }
      r = get_event(&ev, mask);
    }
    mask = 0;
    beeped_ = false;
    int old_top = top_, old_current = current_, old_shift = shift_;
    if (r == EV_PRESS || r == EV_HELD) {
      int row = ev.row(), col = ev.column();
      bool inside = row >= box_->top && row <= box_->bottom && col >= box_->left && col <= box_->right;
      if (!inside) {
        if (ev.code == 1) result = PL_CANCEL;
        else if (!has(PL_IGNORE)) result = PL_CLICK_OUTSIDE;
      } else {
        bool scrolled = false;
        result = press_inside(ev, first, scrolled);
        if (scrolled) mask = EM_KEEP_HELD;
      }
    } else if (ev.kind != KIND_UNKNOWN) {
      result = key(ev);
      if (result == PL_KEY && has(PL_IGNORE)) result = kGoOn;
    }
    first = false;
    show_changes(old_top, old_current, old_shift);
  }

  if (!has(PL_KEEP_OPEN) && !has(PL_NO_SAVE)) {
    if (opened || has(PL_ON_SCREEN)) win_close();
  } else if (!has(PL_KEEP_BAR)) {
    flags_ = static_cast<uint16_t>(flags_ | PL_NO_BAR);  // the current item without the bar
    draw_item(current_);
  }
  write_back();
  if (event) *event = ev;
  return result;
}
