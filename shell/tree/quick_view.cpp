// The quick-view panel: the start of the file under the other panel's cursor, read a screen
// at a time, so a huge file costs no more than a small one.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cp866.h"
#include "dos.h"
#include "host_text.h"
#include "input.h"
#include "messages.h"
#include "panels.h"
#include "pc.h"
#include "quick.h"
#include "screen.h"
#include "settings.h"
#include "tree.h"

namespace {

bool ends_row(uint8_t c) { return c == '\n' || c == 26; }

// Where each quick-view panel stands in its file.
struct ViewPlace {
  char path[DOS_PATH_BUF + 14] = "";
  int64_t top = 0;
  int shift = 0;
  int utf8 = -1;  // the file is UTF-8 text (1) or bytes (0); -1 not looked at yet
};

// A file whose first 64 KB are valid UTF-8 with characters beyond ASCII is shown by its
// characters; a character cut by the 64 KB counts as valid.
bool starts_as_utf8(const char* path) {
  const int h = dos_open(path, DOS_OPEN_READ);
  if (h < 0) return false;
  std::string buf(65536, '\0');
  int got = 0;
  for (int n; got < static_cast<int>(buf.size()) &&
              (n = dos_read(h, buf.data() + got, static_cast<int>(buf.size()) - got)) > 0;)
    got += n;
  dos_close(h);
  buf.resize(static_cast<size_t>(std::max(got, 0)));
  const bool wide = std::any_of(buf.begin(), buf.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
  return wide && utf8_valid(buf, true);
}

// The rest of a UTF-8 row after its first `shift` characters.
std::string_view after_chars(std::string_view row, int shift) {
  HostGlyph g;
  for (int i = 0; i < shift && !row.empty(); ++i) row.remove_prefix(static_cast<size_t>(host_glyph(row, g)));
  return row;
}
std::array<ViewPlace, PANEL_COUNT> g_places;

// The box the text goes into: the panel's own, or with the mini status line inside its frame
// above the line that divides off the name.
WindowSpec text_box(const Panel& q) {
  WindowSpec box = q.window;
  if (settings.options & OPT_MINI_STATUS) {
    box.frame_style = FRAME_NONE;
    box.title = 0;
    box.top = box_coord(q.window.top + 1);
    box.bottom = box_coord(q.window.bottom - 3);
    box.left = box_coord(q.window.left + 1);
    box.right = box_coord(q.window.right - 1);
  } else {
    box.frame_style = FRAME_DOUBLE;
    spec_set_title(box, message_text(MSG_VIEW));
  }
  return box;
}

int rows_of(const WindowSpec& b) {
  return std::max(1, b.frame_style == FRAME_NONE ? b.bottom - b.top + 1 : b.bottom - b.top - 1);
}
int width_of(const WindowSpec& b) {
  return std::max(1, b.frame_style == FRAME_NONE ? b.right - b.left + 1 : b.right - b.left - 1);
}

class View {
 public:
  View(Panel& q, const char* name, ViewPlace& place)
      : q_(q), name_(name), place_(place), box_(text_box(q)) {}

  int rows() const { return rows_of(box_); }

  // Reads and draws the rows from the place's top; false when the file cannot be read.
  bool draw() {
    ViewLines v;
    const int r = read_view_lines(place_.path, place_.top, rows(), v);
    const int width = width_of(box_);
    if (r != 0) {
      win_text_own(&box_, 1, 1, message_text(MSG_INPUT_OUTPUT_ERROR),
                   TX_PAD | std::min(width, 255));
      for (int i = 2; i <= rows(); ++i)
        win_text_own(&box_, i, 1, "", TX_PAD | std::min(width, 255));
      mini_line(-1);
      return false;
    }
    length_ = v.length;
    widest_ = 0;
    if (place_.utf8 < 0) place_.utf8 = starts_as_utf8(place_.path);
    for (int i = 0; i < rows(); ++i) {
      std::string_view row = i < static_cast<int>(v.rows.size()) ? std::string_view(v.rows[i]) : "";
      if (place_.utf8) {
        widest_ = std::max(widest_, host_text_cells(row));
        win_host_text(&box_, i + 1, 1, after_chars(row, place_.shift), box_.body_bg, box_.body_fg, width);
        continue;
      }
      widest_ = std::max(widest_, static_cast<int>(row.size()));
      row.remove_prefix(std::min<size_t>(row.size(), static_cast<size_t>(place_.shift)));
      // The bytes as code page text: the same cells, and no host character of what was shown
      // here before stays behind a '?'.
      const std::string cells = cp866_to_utf8(row.substr(0, static_cast<size_t>(width)));
      win_host_text(&box_, i + 1, 1, cells, box_.body_bg, box_.body_fg, width);
    }
    mini_line(v.length ? static_cast<int>(place_.top * 100 / v.length) : 0);
    return true;
  }

  // The row `count` rows below the top, or the last page's top when fewer follow.
  void down(int count) {
    ViewLines v;
    if (read_view_lines(place_.path, place_.top, rows() + count, v) != 0) return;
    const int n = static_cast<int>(v.rows.size());
    place_.top = v.starts[static_cast<size_t>(std::clamp(n - rows(), 0, count))];
  }
  void up(int count) {
    for (int i = 0; i < count && place_.top > 0; ++i) {
      const int64_t t = previous_row(place_.path, place_.top);
      if (t < 0) return;
      place_.top = t;
    }
  }
  void end() {
    place_.top = length_;
    up(rows());
  }
  void sideways(int step) {
    if (step < 0) place_.shift = std::max(0, place_.shift - 1);
    else if (place_.shift + 1 < widest_) ++place_.shift;
  }

  bool inside(int row, int col) const {
    const WindowSpec& w = q_.window;
    return row >= w.top && row <= w.bottom && col >= w.left && col <= w.right;
  }

 private:
  // The name and the share of the file above the top row, under the text.
  void mini_line(int percent) {
    if (!(settings.options & OPT_MINI_STATUS)) return;
    const WindowSpec& w = q_.window;
    const int width = w.right - w.left - 1;
    win_text_own(&w, w.bottom - w.top - 1, 1, name_, TX_PAD | std::clamp(width, 0, 255));
    if (percent < 0) return;
    char text[8];
    std::snprintf(text, sizeof text, "%3d%%", std::clamp(percent, 0, 100));
    scr_text(w.bottom - 1, w.right - 7, text, w.body_bg, w.body_fg, 0);
  }

  Panel& q_;
  const char* name_;
  ViewPlace& place_;
  WindowSpec box_;
  int64_t length_ = 0;
  int widest_ = 0;
};

// The file under the steered panel's cursor, or false when there is none to show.
bool viewed_file(Panel& q, char (&path)[DOS_PATH_BUF + 14], const char*& name) {
  Panel* f = tree_steered_panel(&q);
  if (f == &q) return false;
  const int i = panel_current(*f);
  const FileEntry* files = panel_files(*f);
  if (!files || i < 0 || i >= panel_file_count(*f) || (files[i].attr & DOS_A_DIR)) return false;
  std::snprintf(path, sizeof path, "%s", f->path);
  if (path_append(path, files[i].name) != 0) return false;
  name = files[i].name;
  return true;
}

}  // namespace

int read_view_lines(const char* path, int64_t top, int count, ViewLines& out) {
  out = ViewLines{};
  const int h = dos_open(path, DOS_OPEN_READ);
  if (h < 0) return -1;
  out.length = std::max<int64_t>(0, dos_file_length(h));
  top = std::clamp<int64_t>(top, 0, out.length);
  const int64_t room = static_cast<int64_t>(std::max(count, 0)) * (QUICK_LINE_MAX + 1);
  std::string buf(static_cast<size_t>(std::min(room, out.length - top)), '\0');
  int got = 0;
  if (!buf.empty()) {
    if (dos_seek(h, top, DOS_SEEK_SET) != top) got = -1;
    while (got >= 0 && got < static_cast<int>(buf.size())) {
      const int n = dos_read(h, buf.data() + got, static_cast<int>(buf.size()) - got);
      if (n <= 0) {
        if (n < 0) got = -1;
        break;
      }
      got += n;
    }
  }
  dos_close(h);
  if (got < 0) return -3;
  buf.resize(static_cast<size_t>(got));
  size_t at = 0;
  while (static_cast<int>(out.rows.size()) < count && at < buf.size()) {
    out.starts.push_back(top + static_cast<int64_t>(at));
    std::string row;
    while (at < buf.size() && !ends_row(static_cast<uint8_t>(buf[at])) &&
           row.size() < QUICK_LINE_MAX) {
      const char c = buf[at++];
      row += c == '\r' || c == '\t' || c == '\0' ? ' ' : c;
    }
    if (at < buf.size() && ends_row(static_cast<uint8_t>(buf[at]))) ++at;
    out.rows.push_back(std::move(row));
  }
  out.starts.push_back(top + static_cast<int64_t>(at));
  return 0;
}

int64_t previous_row(const char* path, int64_t top) {
  if (top <= 0) return 0;
  const int h = dos_open(path, DOS_OPEN_READ);
  if (h < 0) return -3;
  const int64_t from = std::max<int64_t>(0, top - (QUICK_LINE_MAX + 1));
  std::string buf(static_cast<size_t>(top - from), '\0');
  int got = 0;
  if (dos_seek(h, from, DOS_SEEK_SET) == from)
    for (int n; got < static_cast<int>(buf.size()) &&
                (n = dos_read(h, buf.data() + got, static_cast<int>(buf.size()) - got)) > 0;)
      got += n;
  dos_close(h);
  if (got != static_cast<int>(buf.size())) return -3;
  // The byte before `top` ends the row before it, unless that row was cut at its full width.
  int64_t end = top;
  if (ends_row(static_cast<uint8_t>(buf.back()))) --end;
  for (int64_t i = end - 1; i >= from; --i)
    if (ends_row(static_cast<uint8_t>(buf[static_cast<size_t>(i - from)]))) return i + 1;
  return std::max<int64_t>(0, end - QUICK_LINE_MAX);
}

void quick_view(Panel& q, bool draw_only) {
  char path[DOS_PATH_BUF + 14];
  const char* name = nullptr;
  if (!viewed_file(q, path, name)) return;
  ViewPlace& place = g_places[static_cast<size_t>(std::clamp(panel_ref(&q), 1u, 4u) - 1)];
  if (std::strcmp(place.path, path) != 0) {
    place = ViewPlace{};
    std::snprintf(place.path, sizeof place.path, "%s", path);
  }
  View view(q, name, place);
  view.draw();
  if (draw_only) return;
  for (;;) {
    EventRecord ev{};
    const int got = get_event(&ev, 0);
    if (pc_input_closed()) return;
    if (got == EV_PRESS) {
      if (ev.code == 0 && !view.inside(ev.row(), ev.column())) {
        push_event(&ev);
        return;
      }
      continue;
    }
    if (got != EV_KEY) continue;
    switch (ev.code) {
      case EV_DOWN: view.down(1); break;
      case EV_UP: view.up(1); break;
      case EV_PGDN: view.down(view.rows()); break;
      case EV_PGUP: view.up(view.rows()); break;
      case EV_HOME: place.top = 0; break;
      case EV_END: view.end(); break;
      case EV_LEFT: view.sideways(-1); break;
      case EV_RIGHT: view.sideways(1); break;
      case EV_ESC:
      case EV_ENTER:
        // They belong to a typed command; on their own the view has no use for them.
        if (!settings.command_line[0]) continue;
        push_event(&ev);
        return;
      default: push_event(&ev); return;
    }
    view.draw();
  }
}

void quick_view_follow(Panel& files) {
  Panel* q = nullptr;
  for (Panel* p : ring_order())
    if ((p->flags & PF_ON) && p->view_mode == VIEW_QUICK && p != &files &&
        tree_steered_panel(p) == &files)
      q = p;
  if (!q || !(settings.options & OPT_PANELS_ON)) return;
  // Only when no key waits: a run of keys through a directory reads no file the cursor has
  // already left, and the file it stops on shows at once.
  if (!input_waiting()) quick_view(*q, true);
}
