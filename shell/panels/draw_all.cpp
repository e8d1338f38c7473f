// What is stale gets drawn: the screen, each panel's frame and title, its contents.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "messages.h"
#include "panel_text.h"
#include "panels.h"
#include "panels_internal.h"
#include "settings.h"
#include "trace.h"

namespace {

// The title text of step 4: path, canonical form, filter, label, shortened to the room.
void build_title(Panel& p) {
  std::string t = " ";
  t += p.path;
  const bool root = panel_is_root(p);
  if (!root) {
    char canon[DOS_PATH_BUF];
    if (dos_fullpath(p.path, canon, sizeof canon) > 0 && !equal_nocase(canon, p.path)) {
      t += '(';
      t += canon;
      t += ')';
    }
  }
  if (p.filter_kind == FILTER_PROGRAMS) {
    t += message_text(MSG_PROGS);
  } else if (p.filter_kind == FILTER_CUSTOM) {
    if (!(root && t.back() == '\\')) t += '\\';
    t += p.filter_mask;
  }
  if (root && (p.flags & PF_LABEL_KNOWN)) {
    t += " \x10";
    t += volume_labels[panel_position(p)];
    t += '\x11';
  }
  t += ' ';
  int room = inner_width(p);
  if ((settings.options & OPT_WINDOW_ITEMS) && room > 7) room -= 4;
  // The title field holds 39 characters.
  room = std::clamp(room, 0, static_cast<int>(sizeof p.title) - 1);
  const int len = static_cast<int>(t.size());
  if (len > room) t = room > 7 ? t.substr(0, 4) + "..." + t.substr(len - (room - 7)) : t.substr(0, room);
  std::memset(p.title, 0, sizeof p.title);
  std::memcpy(p.title, t.data(), t.size());
}

const char* view_title(const Panel& p) {
  switch (p.view_mode) {
    case VIEW_INFO:
      return message_text(MSG_INFO);
    case VIEW_TREE:
      return message_text(MSG_TREE);
    case VIEW_QUICK:
      return message_text(MSG_VIEW);
    default: return p.title;
  }
}

// The size of a drive as the disk line shows it.
std::string size_text(uint64_t bytes) {
  const uint64_t kb = bytes / 1024;
  char buf[40];
  if (kb < 1024) {
    std::snprintf(buf, sizeof buf, "%3.0" PRIu64 " Kb", kb);
  } else if (const uint64_t m = kb / 1000; m > 1) {
    std::snprintf(buf, sizeof buf, "%3.0" PRIu64 " Mb", m);
  } else {
    std::snprintf(buf, sizeof buf, "%1.1" PRIu64 ".%2.2" PRIu64 " Mb", m, (kb % 1000) / 10);
  }
  return buf;
}

// The boot-record facts of the described panel's drive, centred on the bottom frame line.
void draw_disk_line(const Panel& p) {
  const BootFacts& b = boot_facts[panel_position(*described_panel(p))];
  if (!panel_is_root(p) || !b.total_bytes) return;
  char text[96];
  int n = std::snprintf(text, sizeof text, "\x04 %s: %s /n:%2.2d /t:%2.2u \x04", b.system,
                        size_text(b.total_bytes).c_str(), b.sectors_per_track, b.tracks);
  const WindowSpec& w = p.window;
  if (n <= 0 || n >= inner_width(p) - 1) return;
  const int col = w.left + (w.right - w.left + 1 - n) / 2;
  scr_text(w.bottom, col, text, w.frame_bg, w.frame_fg, 0);
}

// The title over the top frame line where the frame puts it; drawn again after the inner
// lines, whose junctions would cut a long title.
void draw_title(const WindowSpec& w) {
  const char* t = spec_title(w);
  const int width = w.right - w.left + 1;
  const int n = std::min(static_cast<int>(t ? std::strlen(t) : 0), width - 2);
  if (n <= 0) return;
  const int col = (w.flags & WF_TITLE_LEFT)    ? w.left + 1
                  : (w.flags & WF_TITLE_RIGHT) ? w.right - n
                                               : w.left + (width - n) / 2;
  scr_text(w.top, col, t, w.title_bg, w.title_fg, n);
}

// The inner lines of the panel's view mode.
std::vector<InnerLine> view_lines(const Panel& p) {
  switch (p.view_mode) {
    case VIEW_BRIEF:
    case VIEW_FULL: return list_lines(p);
    case VIEW_INFO: return info_lines(p);
    default:
      if (!(settings.options & OPT_MINI_STATUS)) return {};
      return {{LINE_SINGLE, false, p.window.bottom - p.window.top - 2, 0}};
  }
}

void draw_window_items(const Panel& p, const WindowSpec& w) {
  if (!(settings.options & OPT_WINDOW_ITEMS) || inner_width(p) <= 7) return;
  scr_text(w.top, w.left + 1, "[\xFE]", w.title_bg, w.title_fg, 0);
  scr_text(w.top, w.right - 3, "\xB5\x12\xC6", w.title_bg, w.title_fg, 0);
}

}  // namespace

void qx_drawwindow(Panel& p) {
  trace("qx_drawwindow");
  const uint32_t state = settings.state;
  if (!(p.flags & PF_ON) || !(settings.options & OPT_PANELS_ON)) return;
  if (!(state & ST_REDRAW_ALL) && !(p.flags & (PF_REDRAW | PF_REDRAW_FRAME))) return;
  const bool active = &p == active_panel();
  if ((p.flags & PF_FILE_LIST) || (p.flags & PF_REREAD))
    for (Panel& o : panel_records)
      if (&o != &p && described_panel(o) == &p) o.flags |= PF_REDRAW | PF_REREAD;
  if ((p.flags & PF_REREAD) || (state & ST_REREAD) || (active && (p.flags & PF_REDRAW_FRAME))) {
    panel_make_dir_current(p);
    settings.state |= ST_SYNC_DIR;
  }
  build_title(p);
  const bool redraw = (state & ST_REDRAW_ALL) || (p.flags & PF_REDRAW);
  WindowSpec w = p.window;
  spec_set_title(w, view_title(p));
  if (active) {
    w.title_bg = p.current_bg;
    w.title_fg = p.current_fg;
  }
  if (!redraw) w.fill_char = 0;  // the frame only: the interior stays
  else if (!w.fill_char) w.fill_char = ' ';
  win_open(p.flags & PF_MOVING ? SAVE_WHOLE : SAVE_NONE, &w);
  if (redraw || p.view_mode == VIEW_TREE) qx_drawcont(p);
  else draw_inner_lines(p.window, view_lines(p), true);  // their junctions on the new frame
  draw_title(w);
  draw_window_items(p, w);
  // The bottom frame line was drawn anew, so the disk line goes on it again.
  draw_disk_line(p);
  p.flags &= ~(PF_REDRAW | PF_REDRAW_FRAME);
}

void qx_drawcont(Panel& p) {
  trace("qx_drawcont");
  draw_inner_lines(p.window, view_lines(p));
  if (p.view_mode == VIEW_BRIEF || p.view_mode == VIEW_FULL) draw_list_headers(p);
  qx_readwindow(p);
  if (p.view_mode == VIEW_BRIEF) {
    qx_drawbrif_file(p);
  } else if (p.view_mode == VIEW_FULL) {
    qx_drawfull_file(p);
  } else if (p.view_mode == VIEW_INFO) {
    draw_info(p);
  } else if (&p != active_panel()) {
    panel_view_draw(p, true);
  }
}
