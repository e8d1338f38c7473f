// The mini status line at the foot of a file list.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "cp866.h"
#include "host_text.h"
#include "dos.h"

#include "entry_fields.h"
#include "messages.h"
#include "panels.h"
#include "panel_text.h"
#include "panels_internal.h"
#include "settings.h"
#include "trace.h"

namespace {

// The host name an entry stands for (UTF-8), when it is not its short name.
std::string host_name_of(const Panel& p, const FileEntry& e) {
  std::string name = entry_host_name(p, e);
  return equal_nocase(utf8_to_cp866(name), e.name) ? std::string() : name;
}

}  // namespace

std::string entry_host_name(const Panel& p, const FileEntry& e) {
  if (e.name[0] == '.' && e.name[1] == '.') return {};
  char path[DOS_PATH_BUF + 14];
  std::snprintf(path, sizeof path, "%s", p.path);
  std::string host;
  if (path_append(path, e.name) != 0 || dos_host_path(path, host) != 0) return {};
  const size_t cut = host.rfind('/');
  return cut == std::string::npos ? host : host.substr(cut + 1);
}

std::string host_status_line(std::string_view host, int width, const char* size, const char* date,
                             const char* time) {
  // A name longer than the line ends in an arrow: the code page has no guillemet.
  if (host_text_cells(host) > width) return host_text_fit(host, width, true);
  std::string line(host);
  int cells = host_text_cells(host);
  if (cells < 12) line.append(static_cast<size_t>(12 - cells), ' '), cells = 12;
  for (const char* field : {size, date, time}) {
    const int len = static_cast<int>(std::strlen(field));
    if (cells + 1 + len > width) break;
    line += ' ';
    line += field;
    cells += 1 + len;
  }
  return line;
}

namespace {

// What the mini status line says in place of the current entry, and the files of the
// directory it was said about.
struct PassedOver {
  const Panel* panel = nullptr;
  std::string path;
  int entry = -1;  // the cursor's entry when it was said
  std::string text;
  std::set<std::string> said;  // the names already said in `path`
};
PassedOver g_passed;

bool passed_over_shows(const Panel& p) {
  return g_passed.panel == &p && g_passed.path == p.path && g_passed.entry == panel_current(p) &&
         !g_passed.text.empty();
}

}  // namespace

void panel_forget_passed_over() { g_passed = PassedOver(); }

void panel_note_passed_over(Panel& p, const char* name, int trust) {
  if (g_passed.path != p.path) {
    g_passed.said.clear();
    g_passed.path = p.path;
  }
  if (!g_passed.said.insert(name).second) return;
  g_passed.panel = &p;
  g_passed.entry = panel_current(p);
  g_passed.text = std::string(name) + message_text(trust == DOS_TRUST_FOREIGN
                                                       ? MSG_SKIPPED_NOT_YOUR_OWN
                                                       : MSG_SKIPPED_OTHERS_MAY_WRITE);
  // Said at once: the shell may be about to wait for a key with nothing else to draw.
  qx_drawmini(p);
}

void qx_drawmini(Panel& p) {
  trace("qx_drawmini");
  const int n = panel_file_count(p);
  if (!n || !(settings.options & OPT_MINI_STATUS) || !panel_shows_files(p)) return;
  const WindowSpec& w = p.window;
  const int row = w.bottom - w.top - 1;
  win_fill(&w, row, 1, ' ', w.body_bg, w.body_fg, inner_width(p), 0);
  if (passed_over_shows(p)) {
    win_text(&w, row, 1, g_passed.text.substr(0, inner_width(p)).c_str(), w.body_bg, w.body_fg, 0);
    return;
  }
  const FileEntry* files = panel_files(p);
  const bool dir_sizes = settings.options & OPT_SUBDIR_SIZES;
  uint64_t total = 0, count = 0;
  bool any_file = false, any_dir = false;
  for (int i = 0; i < n; ++i) {
    const FileEntry& e = files[i];
    if (!(e.flags & FE_MARKED)) continue;
    const bool dir = e.attr & DOS_A_DIR;
    if (dir && !dir_sizes) continue;
    total += e.size;
    ++count;
    (dir ? any_dir : any_file) = true;
  }
  if (!count) {
    const int current = panel_current(p);
    if (current < 0) return;
    const FileEntry& e = files[current];
    char name[13], size[10], date[9], time[7];
    name_field(e, settings.colour_scheme != SCHEME_COLOR, name);
    size_field(e, dir_sizes || (p.flags & PF_DIR_SIZES), size);
    date_field(e.date, panel_country, date);
    time_field(e.time, panel_country, time);
    // A long host name is what the user knows the entry by.
    if (const std::string host = host_name_of(p, e); !host.empty()) {
      const std::string line = host_status_line(host, inner_width(p), size, date, time);
      win_host_text(&w, row, 1, line, w.body_bg, w.body_fg, 0);
      return;
    }
    win_text(&w, row, 1, name, w.body_bg, w.body_fg, 0);
    win_text(&w, row, 14, size, w.body_bg, w.body_fg, 0);
    win_text(&w, row, 24, date, w.body_bg, w.body_fg, 0);
    win_text(&w, row, 33, time, w.body_bg, w.body_fg, 0);
    return;
  }
  const char sep = panel_country.thousands;
  std::string text = number_text(total, sep) + message_text(MSG_BYTES_IN) +
                     number_text(count, sep) +
                     message_text(any_file && any_dir ? MSG_FILES_AND_DIRS
                                  : any_dir           ? MSG_DIRS
                                                      : MSG_FILES);
  const int col = std::max(1, (inner_width(p) - static_cast<int>(text.size())) / 2 + 1);
  win_text(&w, row, col, text.c_str(), w.body_bg, p.marked_fg, 0);
}
