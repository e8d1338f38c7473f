// The executable-header viewer.
#include "exe_header.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "ask.h"
#include "dos.h"
#include "input.h"
#include "messages.h"
#include "panels.h"
#include "settings.h"

namespace {

// The words of the header, in file order: signature, bytes on the last page, pages,
// relocations, header paragraphs, minimum and maximum extra paragraphs, SS, SP, checksum, IP,
// CS, relocation table offset, overlay number.
constexpr int kHeaderBytes = 28;
enum : int { W_LAST_PAGE = 1, W_PAGES, W_RELOCS, W_HEADER, W_MIN, W_MAX, W_SS, W_SP, W_CHECKSUM,
             W_IP, W_CS, W_RELOC_TABLE, W_OVERLAY };

// The rows from the fifth on: the message of the label and the word shown.
constexpr struct {
  int message, word;
} kFields[] = {{MSG_PARTIAL_PAGE_LENGTH, W_LAST_PAGE}, {MSG_IMAGE_LENGTH, W_PAGES},
               {MSG_HEADER_SIZE, W_HEADER},           {MSG_MINIMUM_LOAD_SIZE, W_MIN},
               {MSG_MAXIMUM_LOAD_SIZE, W_MAX},        {MSG_STACK_SEGMENT_SS, W_SS},
               {MSG_STACK_OFFSET_SP, W_SP},           {MSG_START_SEGMENT, W_CS},
               {MSG_START_OFFSET, W_IP},              {MSG_CHECK_SUM, W_CHECKSUM},
               {MSG_FIRST_RELO_OFFSET, W_RELOC_TABLE}, {MSG_OVERLAY_NUMBER, W_OVERLAY}};

bool is_exe(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.size() - dot != 4) return false;
  for (size_t i = 0; i < 3; ++i)
    if ((name[dot + 1 + i] & ~0x20) != "EXE"[i]) return false;
  return true;
}

std::string trimmed(const char* s) {
  while (*s == ' ') ++s;
  return s;
}

// The label at column 2 and the value right-aligned in 20 columns at column 32.
void row(const WindowSpec& box, int r, int message, const std::string& value) {
  win_text(&box, r, 2, message_text(message), box.body_bg, box.body_fg, 0);
  char field[21];
  std::snprintf(field, sizeof field, "%20.20s", value.c_str());
  win_text(&box, r, 32, field, box.body_bg, box.body_fg, 0);
}

}  // namespace

bool show_exe_header(const FileEntry* entry) {
  const Panel* panel = active_panel();
  if (!entry || !panel || !is_exe(entry->name)) return false;
  char path[DOS_PATH_BUF + 14];
  std::snprintf(path, sizeof path, "%s", panel->path);
  if (path_append(path, entry->name) != 0) return false;
  // Only the header is read: a shorter file shows nothing.
  uint8_t header[kHeaderBytes];
  const int h = dos_open(path, DOS_OPEN_READ);
  if (h < 0) return false;
  int got = 0;
  while (got < kHeaderBytes) {
    const int n = dos_read(h, header + got, kHeaderBytes - got);
    if (n <= 0) break;
    got += n;
  }
  dos_close(h);
  if (got < kHeaderBytes) return false;
  auto word = [&](int i) { return static_cast<unsigned>(header[2 * i] | header[2 * i + 1] << 8); };

  const uint8_t* g = settings.global_colours;
  WindowSpec box =
      plain_window(FRAME_DOUBLE, message_text(MSG_EXE_FILE_INFO), g[GC_EDIT_BG], g[GC_FIND_FG]);
  box.top = box_coord(screen_info.rows / 2 - 8);
  box.bottom = box_coord(screen_info.rows / 2 + 9);
  box.left = box_coord(screen_info.columns / 2 - 27);
  box.right = box_coord(screen_info.columns / 2 + 27);
  if (win_open(SAVE_WHOLE, &box) != 0) return false;
  char size[10], date[9], time[7];
  size_field(*entry, false, size);
  date_field(entry->date, panel_country, date);
  time_field(entry->time, panel_country, time);
  row(box, 1, MSG_FILE_NAME, entry->name);
  row(box, 2, MSG_FILE_SIZE, trimmed(size));
  row(box, 3, MSG_FILE_DATE, date);
  row(box, 4, MSG_FILE_TIME, trimmed(time));
  int r = 5;
  for (const auto& f : kFields) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", word(f.word));
    row(box, r++, f.message, hex);
  }
  EventRecord ev{};
  get_event(&ev, 0);  // any key or click
  win_close();
  return true;
}
