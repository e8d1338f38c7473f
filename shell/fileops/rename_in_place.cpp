// Ctrl-F6: the current entry's name edited where it stands in the panel.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "ask.h"
#include "copy_internal.h"
#include "dos.h"
#include "edit_line.h"
#include "messages.h"
#include "msg_box.h"
#include "panels.h"
#include "settings.h"
#include "tree.h"

namespace {

using Path = char[DOS_PATH_BUF + 14];

void join(Path& out, const char* dir, const char* name) {
  std::snprintf(out, sizeof out, "%s", dir);
  path_append(out, name);
}

// A file of the new name is in the way: it goes when the user says so. A directory is never
// deleted to make room for a name. False when the rename is off.
bool clear_the_way(Panel& p, const char* from, const char* to, const char* name) {
  int attr = dos_get_attr(to);
  if (attr < 0) return true;
  if ((attr & DOS_A_DIR) || dos_same_object(from, to)) return true;  // the rename will tell
  if (ask_delete(message_text(MSG_RENAME_THE_FILE), message_text(MSG_NEWNAME), name,
                 message_text(MSG_ALREADY_EXIST)) == 0)
    return false;
  uint8_t a = static_cast<uint8_t>(attr);
  FileEntry* files = panel_files(p);
  for (int i = 0, n = panel_file_count(p); i < n; ++i)
    if (strcasecmp(files[i].name, name) == 0) a = files[i].attr;
  delete_quietly(p.path, name, a);
  return true;
}

}  // namespace

void rename_in_place() {
  Panel* panel = active_panel();
  if (!panel || !(panel->flags & PF_FILE_LIST)) return;
  Panel& p = *panel;
  FileEntry* files = panel_files(p);
  const int current = panel_current(p);
  if (!files || current < 0 || current >= panel_file_count(p) || files[current].name[0] == '.') return;
  FileEntry& e = files[current];

  char name[13];
  std::snprintf(name, sizeof name, "%s", e.name);
  EditLine line{name, 12, static_cast<uint16_t>(cursor_cell_row), static_cast<uint8_t>(cursor_cell_col),
                static_cast<uint8_t>(cursor_cell_col + 11), p.current_bg, p.current_fg, EL_STAY};
  const int r = edit_line(&line, nullptr);
  if (r > 0 && strcasecmp(name, e.name) != 0) {
    Path from, to;
    join(from, p.path, e.name);
    expand_wildcard_name(from, name);
    join(to, p.path, name);
    delete_flags = 0;
    if (clear_the_way(p, from, to, name)) {
      if (tree_rename(from, to, DOS_NAME_TYPED) == 0) {
        std::snprintf(p.land_on, sizeof p.land_on, "%s", name);
        p.flags |= PF_REREAD | PF_REDRAW;
      } else {
        msg_box(&alert_spec, message_text(MSG_UNABLE_TO_COPY), nullptr, MB_ERROR);
      }
    }
    if (delete_flags & DF_DELETED) reread_drive_panels(p.path[0]);
  }
  panel_draw_entry(p, current);
}
