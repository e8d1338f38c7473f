// The picker whose items flow down several columns.
#include <algorithm>
#include <cstring>

#include "picker.h"

namespace {

constexpr uint8_t kTrack = 176, kThumb = 219;

class ColumnPicker final : public Picker {
 public:
  explicit ColumnPicker(ColumnListSpec& s)
      : Picker(s.box, {s.items, s.count, s.item_width, s.flags}, s.top, s.current, s.bar_bg,
               s.bar_fg),
        spec_(s) {
    margin_ = s.margin ? s.margin : 2;
    gap_ = s.gap ? s.gap : 2;
    marker_ = (s.flags & PL_MARKER) ? 1 : 0;
    step_ = std::max(1, s.item_width + marker_ + gap_);
    columns_ = (box_->right - box_->left - 1 + gap_ - margin_) / step_;
    if (s.max_columns) columns_ = std::min<int>(columns_, s.max_columns);
    columns_ = std::max(columns_, 1);
  }

 private:
  int rows() const { return in_height(); }
  int visible() const override { return columns_ * rows(); }

  // Visible place k: its interior row and the column of its marker (or text).
  void draw_place(int k) {
    int i = top_ + k;
    int r = k % rows() + 1, c = margin_ + (k / rows()) * step_;
    bool bar = i < items_.count && on_bar(i);
    int bg = bar ? bar_bg_ : box_->body_bg, fg = bar ? bar_fg_ : box_->body_fg;
    if (marker_) win_text(box_, r, c, " ", bg, fg, 1);
    char buf[256] = {};
    std::string_view t = items_.at(i);
    if (!t.empty()) std::memcpy(buf, t.data(), std::min(t.size(), sizeof buf - 1));
    int w = std::min<int>(spec_.item_width, 255);
    if (w > 0) win_text(box_, r, c + marker_, buf, bg, fg, w | TX_PAD);
  }
  void draw_items() override {
    for (int r = 1; r <= rows(); ++r)
      win_fill(box_, r, 1, ' ', box_->body_bg, box_->body_fg, in_width(), 0);
    for (int k = 0; k < visible(); ++k) draw_place(k);
  }
  void draw_item(int i) override {
    if (i >= top_ && i < top_ + visible()) draw_place(i - top_);
  }

  bool bar_shown() const { return has(PL_SCROLL_BAR) && framed(); }
  int thumb_col() const {  // interior column of the thumb
    int w = in_width(), n = items_.count;
    return 1 + std::min(n > 1 ? w * current_ / (n - 1) : 0, w - 1);
  }
  void draw_scroll_bar() override {
    if (!bar_shown()) return;
    for (int c = 1; c <= in_width(); ++c)
      scr_fill(box_->bottom, in_left() + c - 1, c == thumb_col() ? kThumb : kTrack, box_->frame_bg,
               box_->frame_fg, 1, 0);
  }

  // Moves the bar by `step` items (one item or one column), shifting the view by `shift`.
  void move(int step, int shift) {
    int n = items_.count;
    if (has(PL_NO_BAR)) {
      int t = std::clamp(top_ + step, 0, std::max(0, n - visible()));
      if (t == top_) return end_of_list();
      top_ = t;
      return;
    }
    int last = std::max(n - 1, 0);
    if ((step < 0 && current_ == 0) || (step > 0 && current_ == last)) return end_of_list();
    current_ = std::clamp(current_ + step, 0, last);
    if (current_ < top_) top_ = std::max(0, top_ - shift);
    else if (current_ >= top_ + visible()) top_ += shift;
  }

  int key(const EventRecord& ev) override {
    switch (ev.code) {
      case EV_ESC: return PL_CANCEL;
      case EV_ENTER: return items_.count ? PL_CHOSEN : kGoOn;
      case EV_UP: move(-1, 1); break;
      case EV_DOWN: move(1, 1); break;
      case EV_LEFT: move(-rows(), rows()); break;
      case EV_RIGHT: move(rows(), rows()); break;
      case EV_HOME: home(); break;
      case EV_END: end(); break;
      case EV_PGUP: page_up(); break;
      case EV_PGDN: page_down(); break;
      default: return PL_KEY;
    }
    return kGoOn;
  }

  int press_inside(const EventRecord& ev, bool first, bool& scrolled) override {
    int row = ev.row(), col = ev.column();
    bool left = ev.code == 0;
    if (framed() && col == box_->left) {
      left ? move(-1, 1) : move(-rows(), rows());
      scrolled = true;
    } else if (framed() && col == box_->right) {
      left ? move(1, 1) : move(rows(), rows());
      scrolled = true;
    } else if (framed() && row == box_->bottom) {
      if (!bar_shown()) return kGoOn;
      int c = col - in_left() + 1;
      if (c < thumb_col()) page_up();
      else if (c > thumb_col()) page_down();
      scrolled = true;
    } else if (!framed() || row != box_->top) {
      // The gap between columns and the places below the last item take no click.
      int x = col - in_left() + 1 - margin_;
      int r = row - in_top();
      if (x < 0 || x % step_ >= marker_ + spec_.item_width || x / step_ >= columns_) return kGoOn;
      int i = top_ + (x / step_) * rows() + r;
      if (i < items_.count) return click_item(i, first);
    }
    return kGoOn;
  }

  bool idle_stop() override { return spec_.idle_check && spec_.idle_check(&spec_); }

  ColumnListSpec& spec_;
  int margin_, gap_, marker_, step_, columns_;
};

}  // namespace

int pick_columns(ColumnListSpec* spec, EventRecord* event) {
  if (!spec || !spec->box) return PL_CANCEL;
  ColumnPicker p(*spec);
  return p.run(spec->flags, event);
}
