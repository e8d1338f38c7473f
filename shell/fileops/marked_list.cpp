// Shift-Ins: the marked names into QX.TMP, for programs that work on the marked set.
#include <cstdio>
#include <cstring>
#include <string>

#include "ask.h"
#include "dos.h"
#include "file_table.h"
#include "fileops.h"
#include "messages.h"
#include "msg_box.h"
#include "panel_lists.h"
#include "panels.h"
#include "pc.h"
#include "screen.h"
#include "settings.h"

namespace {

constexpr size_t kNameColumns = 13;

// 0 when the list stands complete at QX.TMP; otherwise the old list, if any, is as it was.
// The new list is written beside the old one and takes its name only when it is whole.
int write_list(const Panel& p, const std::string& text) {
  char target[DOS_PATH_BUF + 14];
  std::snprintf(target, sizeof target, "%s", p.path);
  if (path_append(target, MARKED_LIST_NAME) != 0) return -1;
  const int h = dos_create(target, 0, DOS_NAME_TYPED);
  if (h < 0) return -1;
  if (dos_write(h, text.data(), static_cast<int>(text.size())) != static_cast<int>(text.size())) {
    dos_discard(h);
    return -1;
  }
  return dos_close(h) == 0 ? 0 : -1;
}

void notice(const std::string& text) {
  const bool open = show_notice(text.c_str()) == 0;
  pc_delay_ms(3000);
  if (open) win_close();
}

}  // namespace

std::string marked_list_text(const Panel& p) {
  std::string out;
  const FileEntry* files = panel_files(p);
  for (int i = 0; i < panel_file_count(p); ++i) {
    if (!(files[i].flags & FE_MARKED)) continue;
    if (!out.empty()) out += "\r\n";
    std::string name = files[i].name;
    name.resize(std::max(kNameColumns, name.size()), ' ');
    out += name;
  }
  return out;
}

int list_marked_names() {
  Panel* p = active_panel();
  if (!p || !panel_files(*p)) return 0;
  int count = 0;
  const FileEntry* files = panel_files(*p);
  for (int i = 0; i < panel_file_count(*p); ++i) count += (files[i].flags & FE_MARKED) != 0;
  if (count == 0) {
    notice(message_text(MSG_NO_FILES_SELECTED));
    return 0;
  }
  disk_error_clear();
  if (write_list(*p, marked_list_text(*p)) != 0) {
    // The disk-error handler has spoken already when the disk itself failed.
    if (!disk_error_happened())
      msg_box(&alert_spec, message_text(MSG_INPUT_OUTPUT_ERROR), message_text(MSG_OK_BUTTON),
              MB_EXPLODE);
    return -1;
  }
  p->flags |= PF_REREAD | PF_REDRAW;
  std::snprintf(p->land_on, sizeof p->land_on, "%s", MARKED_LIST_NAME);
  notice("   " + std::to_string(count) + message_text(MSG_FILE_NAMES_PLACED_INTO_FILE) +
         MARKED_LIST_NAME + "   ");
  return count;
}
