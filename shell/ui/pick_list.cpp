// The one-column list picker.
#include <algorithm>
#include <cstring>

#include "host_text.h"
#include "picker.h"

namespace {

constexpr uint8_t kTrack = 176, kThumb = 219;

// Writes `text` at an interior position, padded to `width` cells.
void write_padded(const WindowSpec* box, int row, int col, std::string_view text, int bg, int fg,
                  int width) {
  if (width <= 0) return;
  char buf[256];
  size_t n = std::min(text.size(), sizeof buf - 1);
  if (n) std::memcpy(buf, text.data(), n);
  buf[n] = 0;
  win_text(box, row, col, buf, bg, fg, std::min(width, 255) | TX_PAD);
}

class ListPicker final : public Picker {
 public:
  explicit ListPicker(ListSpec& s)
      : Picker(s.box, {s.items, s.count, s.record_size, s.flags}, s.top, s.current, s.bar_bg,
               s.bar_fg),
        spec_(s) {}

 private:
  int visible() const override { return in_height(); }
  int first_col() const { return has(PL_MARKER) ? 2 : 1; }

  void draw_row(int r) {
    int i = top_ + r - 1;
    int bg = box_->body_bg, fg = box_->body_fg;
    if (i < items_.count && on_bar(i)) bg = bar_bg_, fg = bar_fg_;
    if (has(PL_MARKER)) win_text(box_, r, 1, " ", bg, fg, 1);
    std::string_view text = i < items_.count ? items_.at(i) : std::string_view();
    if (i >= items_.count) bg = box_->body_bg, fg = box_->body_fg;
    if (has(PL_HOST_TEXT)) {
      // Sideways by characters, never into one.
      HostGlyph g;
      for (int k = 0; k < shift_ && !text.empty(); ++k) text.remove_prefix(static_cast<size_t>(host_glyph(text, g)));
      win_host_text(box_, r, first_col(), text, bg, fg, in_width() - first_col() + 1);
      return;
    }
    text.remove_prefix(std::min<size_t>(text.size(), static_cast<size_t>(shift_)));
    write_padded(box_, r, first_col(), text, bg, fg, in_width() - first_col() + 1);
  }
  void draw_items() override {
    for (int r = 1; r <= in_height(); ++r) draw_row(r);
  }
  void draw_item(int i) override {
    if (i >= top_ && i < top_ + in_height()) draw_row(i - top_ + 1);
  }

  bool bar_shown() const { return has(PL_SCROLL_BAR) && framed() && in_height() > 3; }
  int thumb_row() const {  // interior row of the thumb
    int h = in_height(), n = items_.count;
    int p = n > 1 ? h * current_ / (n - 1) : 0;
    return 1 + (p == h ? p - 1 : p);
  }
  void draw_scroll_bar() override {
    if (!bar_shown()) return;
    int col = box_->right;
    for (int r = 1; r <= in_height(); ++r)
      scr_fill(in_top() + r - 1, col, r == thumb_row() ? kThumb : kTrack, box_->frame_bg,
               box_->frame_fg, 1, 0);
  }

  void up() {
    if (has(PL_NO_BAR)) {
      if (top_ > 0) --top_;
      else end_of_list();
      return;
    }
    if (current_ == 0) return end_of_list();
    if (--current_ < top_) top_ = current_;
  }
  void down() {
    int n = items_.count, h = in_height();
    if (has(PL_NO_BAR)) {
      if (top_ + h < n) ++top_;
      else end_of_list();
      return;
    }
    if (current_ >= n - 1) return end_of_list();
    if (++current_ >= top_ + h) ++top_;
  }
  // Right stops when no visible item would keep a character in view.
  void sideways(int step) {
    if (step < 0) {
      if (shift_ > 0) --shift_;
      return;
    }
    for (int i = top_; i < std::min(top_ + in_height(), static_cast<int>(items_.count)); ++i) {
      const std::string_view item = items_.at(i);
      const int length = has(PL_HOST_TEXT) ? host_text_cells(item) : static_cast<int>(item.size());
      if (length > shift_ + 1) {
        ++shift_;
        return;
      }
    }
  }
  // Scrolls by one row from the frame; the bar stays in view.
  void scroll_up() {
    if (top_ == 0) {
      current_ = 0;
      return;
    }
    --top_;
    if (current_ >= top_ + in_height()) current_ = top_ + in_height() - 1;
  }
  void scroll_down() {
    int n = items_.count, h = in_height();
    if (top_ + h >= n) {
      current_ = std::max(0, n - 1);
      return;
    }
    ++top_;
    if (current_ < top_) current_ = top_;
  }

  int key(const EventRecord& ev) override {
    switch (ev.code) {
      case EV_ESC: return PL_CANCEL;
      case EV_ENTER: return items_.count ? PL_CHOSEN : kGoOn;
      case EV_UP: up(); break;
      case EV_DOWN: down(); break;
      case EV_HOME: home(); break;
      case EV_END: end(); break;
      case EV_PGUP: page_up(); break;
      case EV_PGDN: page_down(); break;
      case EV_LEFT:
      case EV_RIGHT:
        if (!has(PL_SIDEWAYS)) return PL_KEY;
        sideways(ev.code == EV_LEFT ? -1 : 1);
        break;
      default: return PL_KEY;
    }
    return kGoOn;
  }

  int press_inside(const EventRecord& ev, bool first, bool& scrolled) override {
    int row = ev.row(), col = ev.column();
    bool left = ev.code == 0;
    if (framed() && row == box_->top) {
      left ? scroll_up() : page_up();
      scrolled = true;
    } else if (framed() && row == box_->bottom) {
      left ? scroll_down() : page_down();
      scrolled = true;
    } else if (framed() && col == box_->left) {
      if (has(PL_SIDEWAYS)) sideways(left ? -1 : 1);
      scrolled = true;
    } else if (framed() && col == box_->right) {
      if (!bar_shown()) return kGoOn;
      int r = row - in_top() + 1;
      if (r < thumb_row()) page_up();
      else if (r > thumb_row()) page_down();
      scrolled = true;
    } else {
      int i = top_ + row - in_top();
      if (i < items_.count) return click_item(i, first);
    }
    return kGoOn;
  }

  bool idle_stop() override { return spec_.idle_check && spec_.idle_check(&spec_); }

  ListSpec& spec_;
};

}  // namespace

int pick_list(ListSpec* spec, EventRecord* event) {
  if (!spec || !spec->box) return PL_CANCEL;
  ListPicker p(*spec);
  return p.run(spec->flags, event);
}
