// The help viewer: open help files, the topic box with its links, the history.
#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "help.h"
#include "help_file.h"
#include "help_view.h"
#include "input.h"
#include "pc.h"
#include "ui_state.h"

namespace {

struct Files {
  std::list<HelpFile> open;  // newest first
  HelpFile* current = nullptr;
  int next_id = 1;
  uint16_t topic = 0;  // stored number of the current topic
};
Files g;

HelpFile* find_file(int id) {
  for (HelpFile& f : g.open)
    if (f.id == id) return &f;
  return nullptr;
}

struct Entry {
  uint16_t topic;
  bool via_link;
  int selected;  // 1-based, 0 = none
};

struct ShownLink {
  int row, col, length;  // screen cells
  uint8_t colour;
  uint16_t target;
};

// Cells of one colour byte: background in the high nibble, foreground in the low one.
uint8_t pair_bg(uint8_t b) { return static_cast<uint8_t>((b >> 4) & 7); }
uint8_t pair_fg(uint8_t b) { return static_cast<uint8_t>((b & 15) + (b & 0x80 ? 16 : 0)); }

class Viewer {
 public:
  Viewer(HelpFile& f, int t, int l, int b, int r, int flags)
      : file_(f), t_(t), l_(l), b_(b), r_(r), flags_(flags) {}

  int run(uint16_t first) {
    history_.push_back({first, false, 1});
    HelpTopic topic;
    int rc = help_read_topic(file_, first, topic);
    if (rc) return rc;
    int kind, row, col;
    cur_get(&kind, &row, &col);
    cur_shape(CUR_HIDDEN);
    rc = display(std::move(topic));
    while (rc == 0 && !done_) step();
    if (open_) win_close();
    cur_shape(kind);
    cur_move(row, col);
    return rc;
  }

 private:
  int link_steps() const {
    return static_cast<int>(std::count_if(history_.begin(), history_.end(),
                                          [](const Entry& e) { return e.via_link; }));
  }
  bool pgup_shown() const { return !history_.back().via_link && history_.size() > 1; }
  bool pgdn_shown() const { return topic_.next && help_find(file_, topic_.next); }

  // Moves to another topic; one that cannot be read leaves the shown one as it is.
  void go(uint16_t topic, bool via_link) {
    HelpTopic t;
    if (help_read_topic(file_, topic, t) != 0) {
      refuse();
      return;
    }
    history_.back().selected = selected_;
    history_.push_back({topic, via_link, 1});
    // Keys held down for ever must not grow the history without end. The oldest entry kept
    // becomes the start: Esc and PgUp stop there as at the first topic.
    if (history_.size() > kHistoryLimit) {
      history_.erase(history_.begin());
      history_.front().via_link = false;
    }
    if (display(std::move(t)) != 0) done_ = true;
  }
  void back_to(size_t entries) {
    if (entries == 0) {
      done_ = true;
      return;
    }
    history_.resize(entries);
    HelpTopic t;
    if (help_read_topic(file_, history_.back().topic, t) != 0 || display(std::move(t)) != 0)
      done_ = true;
  }
  static void refuse() { play_tune(3, 20, "AED"); }

  int display(HelpTopic topic) {
    topic_ = std::move(topic);
    g.topic = topic_.stored;
    help_layout(topic_, page_);
    colours();
    HelpRect box = place();
    WindowSpec s = spec_of(box);
    // Each topic gets a box of its own size on the screen as it was: a smaller topic drawn over
    // a larger one would keep the old frame around it.
    if (open_) {
      win_close();
      open_ = false;
    }
    if (win_open(SAVE_WHOLE, &s) != 0) return HLP_NO_MEMORY;
    open_ = true;
    redraw_.take_newest_box();
    shown_ = box;
    draw();
    int n = static_cast<int>(links_.size());
    selected_ = n ? std::clamp(history_.back().selected, 1, n) : 0;
    highlight(true);
    return 0;
  }

  // The topic's box on the screen as it is now.
  HelpRect place() const {
    return help_box(topic_.height, topic_.width, t_, l_, b_, r_, screen_info.rows,
                    screen_info.columns);
  }
  WindowSpec spec_of(const HelpRect& box) {
    WindowSpec s{};
    s.frame_style = std::min<int16_t>(topic_.attrs[1] & 15, FRAME_DOUBLE);
    s.flags = static_cast<uint8_t>(((topic_.attrs[1] >> 4) | flags_) &
                                   (WF_TITLE_LEFT | WF_TITLE_RIGHT | WF_SHADOW | WF_SHADOW_ABOVE));
    s.body_bg = pair_bg(body_), s.body_fg = pair_fg(body_);
    s.frame_bg = pair_bg(frame_), s.frame_fg = pair_fg(frame_);
    s.title_bg = pair_bg(title_), s.title_fg = pair_fg(title_);
    s.fill_char = ' ';
    s.top = box_coord(box.top), s.left = box_coord(box.left);
    s.bottom = box_coord(box.bottom), s.right = box_coord(box.right);
    title_text_ = topic_.title;
    spec_set_title(s, title_text_.c_str());
    return s;
  }
  // At a new screen size the topic is shown again in the box its size gives there.
  void redisplay() {
    if (!open_) return;
    const HelpRect box = place();
    const WindowSpec s = spec_of(box);
    win_redraw(&s);
    shown_ = box;
    draw();
    highlight(true);
  }

  void colours() {
    const uint8_t* a = topic_.attrs;
    body_ = a[2], frame_ = a[3], title_ = a[4], select_ = a[5];
    mono_ = screen_info.mode == 7;
    if (mono_) {
      int bg = (body_ >> 4) % 2;
      body_ = static_cast<uint8_t>(bg ? 0x70 : 0x07);
      frame_ = title_ = body_;
      select_ = HLP_SELECT_BLINK;
    }
  }

  void draw() {
    const HelpRect& b = shown_;
    uint8_t fa = frame_;
    scr_text_attr(b.top, b.left + 1, "Esc", fa);
    scr_text_attr(b.bottom, b.left + 1, "Ctrl-Esc", fa);
    if (pgup_shown()) scr_text_attr(b.top, b.right - 4, "PgUp", fa);
    if (pgdn_shown()) scr_text_attr(b.bottom, b.right - 4, "PgDn", fa);
    int width = b.right - b.left - 1, height = b.bottom - b.top - 1;
    for (int i = 0; i < height && i < static_cast<int>(page_.lines.size()); ++i) {
      const std::string& line = page_.lines[static_cast<size_t>(i)];
      int n = std::min<int>(width, static_cast<int>(line.size()));
      for (int c = 0; c < n; ++c)
        put_cell(b.top + 1 + i, b.left + 1 + c, static_cast<uint8_t>(line[static_cast<size_t>(c)]),
                 body_);
    }
    links_.clear();
    for (const HelpLink& l : page_.links) {
      if (l.row >= height || l.col >= width) continue;  // cut off: not shown, not active
      ShownLink s{b.top + 1 + l.row, b.left + 1 + l.col, std::min(l.length, width - l.col),
                  mono_ ? body_ : l.colour, l.target};
      links_.push_back(s);
      paint(s, s.colour);
    }
  }

  static void paint(const ShownLink& l, uint8_t attr) {
    for (int c = 0; c < l.length; ++c)
      if (uint8_t* cell = scr_cell(l.row, l.col + c)) cell[1] = attr;
  }

  uint8_t selected_attr(uint8_t colour) const {
    if (select_ == HLP_SELECT_SWAP)
      return static_cast<uint8_t>(((colour & 7) << 4) | ((colour >> 4) & 15));
    if (select_ == HLP_SELECT_BLINK) return static_cast<uint8_t>(colour | 0x80);
    return select_;
  }

  void highlight(bool on) {
    if (selected_ < 1) return;
    const ShownLink& l = links_[static_cast<size_t>(selected_ - 1)];
    paint(l, on ? selected_attr(l.colour) : l.colour);
  }

  void select(int n) {
    if (n == selected_ || n < 1) return;
    highlight(false);
    selected_ = n;
    highlight(true);
  }

  // Links are in text order, so rows ascend.
  int row_first(int row) const {
    for (size_t i = 0; i < links_.size(); ++i)
      if (links_[i].row == row) return static_cast<int>(i) + 1;
    return 0;
  }
  int row_last(int row) const {
    for (size_t i = links_.size(); i-- > 0;)
      if (links_[i].row == row) return static_cast<int>(i) + 1;
    return 0;
  }
  const ShownLink& link(int n) const { return links_[static_cast<size_t>(n - 1)]; }

  int arrow_target(uint16_t key) const {
    int n = static_cast<int>(links_.size());
    if (selected_ < 1) return 0;
    const ShownLink& cur = link(selected_);
    int first = row_first(cur.row), last = row_last(cur.row);
    if ((key == EV_LEFT || key == EV_RIGHT) && first == last)
      key = key == EV_LEFT ? EV_UP : EV_DOWN;
    switch (key) {
      case EV_LEFT:
        return selected_ == first ? last : selected_ - 1;
      case EV_RIGHT:
        return selected_ == last ? first : selected_ + 1;
      case EV_UP: {
        if (first == 1) return last == n ? selected_ : n;
        int row = link(first - 1).row;
        int pick = row_first(row);
        for (int i = row_first(row); i <= row_last(row); ++i)
          if (link(i).col <= cur.col) pick = i;
        return pick;
      }
      case EV_DOWN: {
        if (last == n) return first == 1 ? selected_ : 1;
        int row = link(last + 1).row;
        int pick = row_last(row);
        for (int i = row_last(row); i >= row_first(row); --i)
          if (link(i).col >= cur.col) pick = i;
        return pick;
      }
    }
    return selected_;
  }

  void flash(int row, int col, const char* label) {
    uint8_t swapped = static_cast<uint8_t>(((frame_ & 7) << 4) | ((frame_ >> 4) & 15));
    scr_text_attr(row, col, label, swapped);
    pc_delay_ms(100);
    scr_text_attr(row, col, label, frame_);
  }

  // A mouse press as the key it stands for, 0 when it is done or means nothing.
  uint16_t press(const EventRecord& e) {
    if (e.code == 1) return EV_CTRL + EV_ESC;
    const HelpRect& b = shown_;
    int row = e.row(), col = e.column();
    if (row == b.bottom) {
      if (col >= b.left + 1 && col <= b.left + 8) {
        flash(b.bottom, b.left + 1, "Ctrl-Esc");
        return EV_CTRL + EV_ESC;
      }
      if (col >= b.right - 4 && col <= b.right - 1 && pgdn_shown()) {
        flash(b.bottom, b.right - 4, "PgDn");
        return EV_PGDN;
      }
      return 0;
    }
    if (row == b.top) {
      if (col >= b.left + 1 && col <= b.left + 3) return EV_ESC;
      if (col >= b.right - 4 && col <= b.right - 1 && pgup_shown()) return EV_PGUP;
      return 0;
    }
    for (size_t i = 0; i < links_.size(); ++i) {
      const ShownLink& l = links_[i];
      if (l.row != row || col < l.col || col >= l.col + l.length) continue;
      int n = static_cast<int>(i) + 1;
      if (n == selected_) return EV_ENTER;
      select(n);
      return 0;
    }
    return 0;
  }

  void step() {
    EventRecord e{};
    int kind = get_event(&e, EM_NO_CONTEXT);
    uint16_t key = kind == EV_KEY ? e.code : kind == EV_PRESS ? press(e) : 0;
    switch (key) {
      case EV_ESC:
        if (link_steps() > 0) {
          size_t j = history_.size();
          while (j > 0 && !history_[j - 1].via_link) --j;
          back_to(j - 1);
        } else {
          done_ = true;
        }
        break;
      case EV_CTRL + EV_ESC:
        done_ = true;
        break;
      case EV_UP:
      case EV_DOWN:
      case EV_LEFT:
      case EV_RIGHT:
        select(arrow_target(key));
        break;
      case EV_PGUP:
        if (pgup_shown()) back_to(history_.size() - 1);
        else refuse();
        break;
      case EV_PGDN:
        if (pgdn_shown()) go(topic_.next, false);
        else refuse();
        break;
      case EV_ENTER:
        if (selected_ > 0 && help_find(file_, link(selected_).target)) go(link(selected_).target, true);
        else refuse();
        break;
    }
  }

  static constexpr size_t kHistoryLimit = 1000;
  HelpFile& file_;
  int t_, l_, b_, r_, flags_;
  std::vector<Entry> history_;
  HelpTopic topic_;
  HelpPage page_;
  std::vector<ShownLink> links_;
  int selected_ = 0;
  BoxRedraw redraw_{[this] { redisplay(); }};
  bool open_ = false, done_ = false, mono_ = false;
  HelpRect shown_{};
  std::string title_text_;
  uint8_t body_ = 0, frame_ = 0, title_ = 0, select_ = 0;
};

bool text_mode() { return screen_info.mode < 4 || screen_info.mode == 7; }

int check_rect(int t, int l, int b, int r) {
  if (t < 0 || l < 0 || b < 0 || r < 0) return HLP_BAD_RECT;
  if ((t && b && b < t) || (l && r && r < l)) return HLP_BAD_RECT;
  return 0;
}

int view(uint16_t stored, int t, int l, int b, int r, int flags) {
  if (int rc = check_rect(t, l, b, r)) return rc;
  if (!text_mode()) return HLP_NOT_TEXT;
  Viewer v(*g.current, t, l, b, r, flags);
  return v.run(stored);
}

}  // namespace

void scr_text_attr(int row, int col, const char* s, uint8_t attr) {
  for (; *s; ++s, ++col)
    if (scr_cell(row, col)) put_cell(row, col, static_cast<uint8_t>(*s), attr);
}

HelpRect help_box(int h, int w, int t, int l, int b, int r, int rows, int cols) {
  h = std::clamp(h, 3, rows);
  w = std::clamp(w, 3, cols);
  auto axis = [](int size, int& lo, int& hi, int screen) {
    if (lo <= 0) {
      if (hi <= 0) {
        lo = screen / 2 - size / 2 + 1;
        hi = lo + size - 1;
      } else {
        lo = hi - size + 1;
      }
    } else if (hi == 0) {
      hi = lo + size - 1;
    }
    lo = std::clamp(lo, 1, screen - 2);
    hi = std::clamp(hi, lo + 2, screen);
  };
  axis(h, t, b, rows);
  axis(w, l, r, cols);
  return {t, l, b, r};
}

int open_help(const char* path) {
  if (window_state() == 0) return HLP_NO_TOOLKIT;
  HelpFile f;
  if (int rc = help_file_open(path, f)) return rc;
  f.id = g.next_id++;
  g.open.push_front(std::move(f));
  g.current = &g.open.front();
  g.topic = 0;
  return g.current->id;
}

int select_help(int id) {
  HelpFile* f = find_file(id);
  if (!f) return HLP_NO_FILE;
  int was = g.current ? g.current->id : 0;
  if (f != g.current) g.topic = 0;
  g.current = f;
  return was;
}

int close_help(int id) {
  for (auto it = g.open.begin(); it != g.open.end(); ++it) {
    if (it->id != id) continue;
    if (g.current == &*it) {
      g.current = nullptr;
      g.topic = 0;
    }
    help_file_close(*it);
    g.open.erase(it);
    return 0;
  }
  return HLP_NO_FILE;
}

int set_help_topic(int n) {
  if (!g.current) return HLP_NO_FILE;
  uint16_t stored = help_stored_number(n);
  if (!help_find(*g.current, stored)) return HLP_ABSENT;
  g.topic = stored;
  return 0;
}

int show_topic(int n, int top, int left, int bottom, int right, int flags) {
  if (!g.current) return HLP_NO_FILE;
  return view(help_stored_number(n), top, left, bottom, right, flags);
}

int show_keyword(const char* word, int top, int left, int bottom, int right, int flags) {
  if (!g.current) return HLP_NO_FILE;
  if (!g.topic) return HLP_NO_TOPIC;
  if (!word || !*word) return HLP_NO_WORD;
  uint16_t target = help_keyword_target(*g.current, g.topic, word);
  if (!target) return HLP_NO_WORD;
  return view(target, top, left, bottom, right, flags);
}

void help_close_all() {
  for (HelpFile& f : g.open) help_file_close(f);
  g = Files{};
}
