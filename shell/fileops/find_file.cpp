// Alt-F7: finds files by a name pattern on the current drive or on all drives, lists the hits
// while it searches, and sends the active panel to the one chosen.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ask.h"
#include "edit_line.h"
#include "fileops.h"
#include "input.h"
#include "messages.h"
#include "msg_box.h"
#include "panels.h"
#include "pc.h"
#include "pick_list.h"
#include "settings.h"
#include "walk.h"

namespace {

constexpr int kPatternMax = 12;
constexpr int kTableSlots = FIND_HITS_KEPT + 1;
constexpr int kDirWidth = 64;
constexpr int kResultWidth = 75;

// Kept between searches for as long as the program runs.
char g_pattern[kPatternMax + 1];
bool g_all_drives = false;

struct Window {
  WindowSpec win;
  WindowSpec list;  // the hit list: the window down to its dividing line, which is its frame
  uint8_t bar_bg, bar_fg;
  FindSearch search;
  std::vector<const char*> items;  // the hit lines
  std::string shown_dir;
  bool undrawn = false;

  int status_row() const { return win.bottom - win.top - 2; }
  int input_row() const { return win.bottom - win.top - 1; }
  int list_rows() const { return list.bottom - list.top - 1; }
};

void status(const Window& w, const std::string& text, int width) {
  win_text(&w.win, w.status_row(), 1, text.c_str(), w.win.body_bg, w.win.body_fg,
           std::min(width, 255) | TX_PAD);
}

// Takes in the hits found since the last call.
void take_new_hits(Window& w) {
  for (size_t i = w.items.size(); i < w.search.hits.size(); ++i) {
    w.items.push_back(w.search.hits[i].shown.c_str());
    w.undrawn = true;
  }
}

// Draws the hit list with its end in view, without waiting: Esc is the picker's first event.
void draw_list_end(Window& w) {
  ListSpec l{};
  l.box = &w.list;
  l.items = w.items.data();
  l.count = static_cast<uint16_t>(w.items.size());
  const int rows = w.list_rows();
  l.top = l.current = static_cast<uint16_t>(l.count > rows ? l.count - rows : 0);
  l.flags = PL_ON_SCREEN | PL_REDRAW | PL_SCROLL_BAR | PL_FIRST_EVENT | PL_KEEP_OPEN | PL_KEEP_BAR | PL_HOST_TEXT;
  l.bar_bg = w.bar_bg;
  l.bar_fg = w.bar_fg;
  EventRecord ev{};
  ev.code = EV_ESC;
  ev.kind = KIND_SPECIAL;
  pick_list(&l, &ev);
  w.undrawn = false;
}

void progress(FindSearch& s, const char* dir) {
  Window& w = *static_cast<Window*>(s.context);
  if (w.shown_dir != dir) {
    w.shown_dir = dir;
    status(w, w.shown_dir, kDirWidth);
  }
  if (escape_typed_ahead()) s.stop = true;
  // The list is drawn whenever the screen is shown, and once more at the end.
  if (progress_due()) {
    take_new_hits(w);
    if (w.undrawn) draw_list_end(w);
    pc_flush();
  }
}

void search(Window& w) {
  FindSearch& s = w.search;
  s.hits.clear();
  s.stop = s.lost = false;
  s.pattern = g_pattern;
  s.progress = progress;
  s.context = &w;
  w.items.clear();
  w.shown_dir.clear();
  char root[4] = "C:\\";
  if (g_all_drives) {
    for (int d = 2; d < 26 && !s.stop; ++d) {
      if (!settings.drive_table[d]) continue;
      root[0] = static_cast<char>('A' + d);
      // A drive that cannot be read has had its critical-error question; the rest go on.
      find_below(s, root);
    }
  } else if (Panel* p = active_panel()) {
    root[0] = p->path[0];
    find_below(s, root);
  }
  take_new_hits(w);
  if (w.undrawn) draw_list_end(w);
  std::string result = std::to_string(s.hits.size()) + message_text(MSG_FILE_S_FOUND);
  if (s.lost) result += message_text(MSG_FEW_FILES_LOST);
  status(w, result, kResultWidth);
}

// The drive question in the lower right of the window: 0 current drive, 1 all, -1 Esc.
int ask_drives(const Window& w) {
  WindowSpec q = w.win;
  q.frame_style = FRAME_NONE;
  q.flags = 0;
  spec_set_title(q, nullptr);
  q.top = box_coord(w.win.bottom - 2);
  q.bottom = box_coord(w.win.bottom - 1);
  q.left = box_coord(w.win.right - 40);
  q.right = box_coord(w.win.right - 3);
  q.fill_char = w.win.body_fg;  // the labels
  q.title_bg = w.bar_bg;         // the chosen one
  q.title_fg = w.bar_fg;
  return msg_box(&q, "", message_text(MSG_CURRENT_DRIVE_ALL_DRIVES), MB_INLINE,
                 g_all_drives ? 1 : 0);
}

// Sends the active panel to the hit: a file's directory with the cursor on it, a directory
// itself.
void go_to(const FindHit& h) {
  Panel* p = active_panel();
  if (!p) return;
  std::string path = h.line.substr(0, h.path_len);
  if (!h.dir) {
    const size_t cut = path.rfind('\\');
    std::snprintf(p->land_on, sizeof p->land_on, "%s", path.c_str() + cut + 1);
    path.erase(cut <= 2 ? 3 : cut);  // "X:\" stays the root
  }
  p->drive = static_cast<uint16_t>(path[0] - 'A' + 1);
  std::snprintf(p->path, sizeof p->path, "%s", path.c_str());
  panel_make_dir_current(*p);
  p->flags |= PF_ON | PF_REREAD | PF_REDRAW;
  setup_auto_save();
}

// The chosen hit in the list, or -1.
int choose(Window& w) {
  ListSpec l{};
  l.box = &w.list;
  l.items = w.items.data();
  l.count = static_cast<uint16_t>(w.items.size());
  l.flags = PL_ON_SCREEN | PL_REDRAW | PL_SCROLL_BAR | PL_IGNORE | PL_KEEP_OPEN | PL_HOST_TEXT;
  l.bar_bg = w.bar_bg;
  l.bar_fg = w.bar_fg;
  return pick_list(&l, nullptr) == PL_CHOSEN ? l.current : -1;
}

}  // namespace

int find_file() {
  const uint8_t* g = settings.global_colours;
  Window s;
  s.win = plain_window(FRAME_DOUBLE, message_text(MSG_FIND_FILE), g[GC_EDIT_BG], g[GC_FIND_FG]);
  s.win.top = 4;
  s.win.left = 5;
  s.win.bottom = box_coord(screen_info.rows - 4);
  s.win.right = box_coord(screen_info.columns - 4);
  s.list = s.win;
  s.list.bottom = box_coord(s.win.bottom - 3);
  s.bar_bg = g[GC_MENU_SELECTED_BG];
  s.bar_fg = g[GC_MENU_SELECTED_FG];
  if (s.list_rows() < 1 || win_open(SAVE_WHOLE, &s.win) != 0) return -1;
  const int width = s.win.right - s.win.left - 1;
  win_fill(&s.win, s.status_row() - 1, 1, 0xC4, s.win.body_bg, s.win.body_fg, width, 0);
  status(s, message_text(MSG_FILE_S_TO_FIND), width);

  int result = -1;
  for (;;) {
    EditLine input{};
    input.text = g_pattern;
    input.capacity = kPatternMax;
    input.row = static_cast<uint16_t>(s.win.top + s.input_row());
    input.first_col = static_cast<uint8_t>(s.win.left + 2);
    input.last_col = static_cast<uint8_t>(s.win.left + 1 + kPatternMax);
    input.bg = s.win.body_bg;
    input.fg = s.win.body_fg;
    input.flags = EL_STAY | EL_PRESELECT | EL_SHOW_SELECT;  // a new pattern is typed over
    if (edit_line(&input, nullptr) < 0) break;
    const uint8_t first = static_cast<uint8_t>(g_pattern[0]);
    if (first <= ' ') break;
    const int drives = ask_drives(s);
    if (drives < 0) continue;
    g_all_drives = drives == 1;
    try {
      s.search.hits.reserve(kTableSlots);
      s.items.reserve(kTableSlots);
    } catch (const std::bad_alloc&) {
      break;
    }
    search(s);
    if (s.items.empty()) continue;
    const int chosen = choose(s);
    if (chosen >= 0) {
      go_to(s.search.hits[chosen]);
      result = chosen;
    }
    break;
  }
  win_close();
  return result;
}
