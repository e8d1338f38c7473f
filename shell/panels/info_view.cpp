// The info view: memory, the described panel's drive and directory, its description file; and
// the boot-record facts of each position's drive.
#include <algorithm>
#include <cstring>
#include <string>

#include "cp866.h"
#include "host_text.h"
#include "dos.h"
#include "entry_fields.h"
#include "messages.h"
#include "panel_text.h"
#include "panels.h"
#include "panels_internal.h"
#include "settings.h"

namespace {

constexpr int kDescriptionLine = 254;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return le16(p) | static_cast<uint32_t>(le16(p + 2)) << 16; }

std::string number(uint64_t v) { return number_text(v, panel_country.thousands); }

// A figure and its text in `room` characters: in K, M or G (units of 1024) when the bytes do
// not fit.
std::string fitted_figure(uint64_t v, const char* text, int room) {
  static constexpr char kUnits[] = "KMGTPE";
  std::string s = number(v) + text;
  for (int u = 0; static_cast<int>(s.size()) > room && kUnits[u]; ++u) {
    v /= 1024;
    s = number(v) + kUnits[u] + text;
  }
  return s;
}

// A drive row: the number, the text and the drive letter in the marked-files colour.
void draw_drive_row(const Panel& p, int row, uint64_t bytes, int message, char letter) {
  std::string text = number(bytes) + message_text(message);
  const int len = static_cast<int>(text.size()) + 1;
  const int col = std::max(1, (inner_width(p) - len) / 2 + 1);
  const WindowSpec& w = p.window;
  win_text(&w, row, col, text.c_str(), w.body_bg, w.body_fg, 0);
  const char drive[2] = {letter, 0};
  win_text(&w, row, col + len - 1, drive, w.body_bg, p.marked_fg, 0);
}

// The lines of "dirinfo" in D's directory from row 11 down to the frame.
void draw_description(const Panel& p, const Panel& d) {
  const WindowSpec& w = p.window;
  const int last = w.bottom - w.top - 1;
  char path[DOS_PATH_BUF + 16];
  std::snprintf(path, sizeof path, "%s", d.path);
  int h = path_append(path, "dirinfo") == 0 ? dos_open(path, DOS_OPEN_READ) : -1;
  if (h < 0) {
    win_text(&w, 11, 1, message_text(MSG_NO_DIRINFO_FILE), w.body_bg, w.body_fg, 0);
    return;
  }
  // Only what fits is read: a line of at most 254 characters per row.
  std::string data(static_cast<size_t>(last - 10) * (kDescriptionLine + 1), '\0');
  int got = dos_read(h, data.data(), static_cast<int>(data.size()));
  dos_close(h);
  data.resize(got > 0 ? static_cast<size_t>(got) : 0);
  size_t pos = 0;
  for (int row = 11; row <= last && pos < data.size(); ++row) {
    std::string line;
    while (pos < data.size() && line.size() < kDescriptionLine) {
      const char c = data[pos++];
      line += static_cast<uint8_t>(c) < 32 ? ' ' : c;
      if (c == '\n') break;
    }
    win_text(&w, row, 1, line.c_str(), w.body_bg, w.body_fg, 0);
  }
}

// The host path of D's directory on the line under its DOS path, as a title sits on a frame;
// a long one keeps its end.
void draw_host_path(const Panel& p, const Panel& d) {
  std::string host;
  if (dos_host_path(d.path, host) != 0) return;
  const int room = inner_width(p) - 2;
  if (room < 8) return;
  const std::string text = " " + host_text_tail(host, room) + " ";
  const int col = std::max(1, (inner_width(p) - host_text_cells(text)) / 2 + 1);
  win_host_text(&p.window, 10, col, text, p.window.body_bg, p.window.body_fg, 0);
}

}  // namespace

void draw_centred(const Panel& p, int row, std::string_view text) {
  const int col = std::max(1, (inner_width(p) - static_cast<int>(text.size())) / 2 + 1);
  const std::string s(text);
  win_text(&p.window, row, col, s.c_str(), p.window.body_bg, p.window.body_fg, 0);
}

std::vector<InnerLine> info_lines(const Panel& p) {
  std::vector<InnerLine> lines{{LINE_SINGLE, false, 3, 0}};
  if (p.window.bottom - p.window.top > 11) lines.push_back({LINE_SINGLE, false, 10, 0});
  return lines;
}

void draw_info(Panel& p) {
  const Panel& d = *described_panel(p);
  const WindowSpec& w = p.window;
  win_text(&w, 1, 1, message_text(MSG_VERSION_TITLE), w.body_bg, w.body_fg, 0);
  win_text(&w, 2, 1, message_text(MSG_COPYRIGHT), w.body_bg, w.body_fg, 0);
  const uint64_t total = memory_facts.total_bytes ? memory_facts.total_bytes : settings.total_memory;
  const uint64_t free = memory_facts.free_bytes ? memory_facts.free_bytes : settings.free_memory;
  draw_centred(p, 4, fitted_figure(total, message_text(MSG_BYTES_MEMORY), inner_width(p)));
  draw_centred(p, 5, fitted_figure(free, message_text(MSG_BYTES_FREE), inner_width(p)));
  const uint64_t cluster = static_cast<uint64_t>(d.disk.sectors_per_cluster) * d.disk.bytes_per_sector;
  const char letter = static_cast<char>('A' + d.drive - 1);
  draw_drive_row(p, 6, cluster * d.disk.total_clusters, MSG_TOTAL_BYTES_ON_DRIVE, letter);
  draw_drive_row(p, 7, cluster * d.disk.free_clusters, MSG_BYTES_FREE_ON_DRIVE, letter);
  draw_centred(p, 8,
               number(panel_files_read(d)) + message_text(MSG_FILES_USE) +
                   number(panel_total_size(d)) + message_text(MSG_BYTES_IN_FILES));
  draw_centred(p, 9, std::string(d.title, strnlen(d.title, sizeof d.title)));
  if (w.bottom - w.top > 11) {
    draw_host_path(p, d);
    draw_description(p, d);
  }
}

void read_boot_facts(const Panel& p) {
  BootFacts& b = boot_facts[panel_position(p)];
  b = BootFacts{};
  uint8_t s[512];
  if (dos_read_boot_sector(p.drive - 1, s) != 0) return;
  const uint16_t bytes = le16(s + 11), spt = le16(s + 24), heads = le16(s + 26);
  if (!spt || !heads) return;
  const uint32_t sectors = le16(s + 19) ? le16(s + 19) : le32(s + 32);
  b.total_bytes = static_cast<uint64_t>(sectors) * bytes;
  const uint64_t track = static_cast<uint64_t>(spt) * bytes * heads;
  b.tracks = track ? static_cast<uint32_t>(std::min<uint64_t>(b.total_bytes / track, 0xFFFFFFFF)) : 0;
  b.sectors_per_track = spt;
  int n = 8;
  while (n > 0 && (s[3 + n - 1] == ' ' || s[3 + n - 1] == 0)) --n;
  for (int i = 0; i < n; ++i) b.system[i] = static_cast<char>(cp866_to_upper(s[3 + i]));
  b.system[n] = 0;
}
