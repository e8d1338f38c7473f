// Compare directories: marks in both panels the files one kind of difference selects.
#include "dos.h"
#include "file_table.h"
#include "messages.h"
#include "msg_box.h"
#include "panel_lists.h"
#include "panel_text.h"
#include "panels.h"
#include "settings.h"

namespace {

bool compared(const Panel& p) {
  return (p.flags & PF_FILE_LIST) && panel_files(p) && panel_file_count(p) > 0;
}

// Directories are skipped, so a file never pairs with a directory of the same name; null means no
// counterpart.
const FileEntry* same_name(const Panel& other, const char* name) {
  const FileEntry* files = panel_files(other);
  for (int i = 0; i < panel_file_count(other); ++i)
    if (!(files[i].attr & DOS_A_DIR) && equal_nocase(files[i].name, name)) return &files[i];
  return nullptr;
}

bool selected(int mode, const FileEntry& e, const FileEntry* o) {
  // A missing counterpart makes this false, so COMPARE_NOT_EQUAL also selects files found in one
  // panel only.
  const bool same = o && o->date == e.date && o->time == e.time && o->size == e.size;
  switch (mode) {
    case COMPARE_NOT_EQUAL: return !same;
    case COMPARE_GREATER:
      if (!o) return true;
      // Date decides first, then time, then size: with equal stamps, 500 bytes against 300 selects
      // only the larger, and a full tie selects neither.
      if (e.date != o->date) return e.date > o->date;
      if (e.time != o->time) return e.time > o->time;
      return e.size > o->size;
    case COMPARE_EQUAL: return same;
    default: return false;
  }
}

int mark_against(Panel& p, const Panel& other, int mode) {
  FileEntry* files = panel_files(p);
  int count = 0;
  for (int i = 0; i < panel_file_count(p); ++i) {
    FileEntry& e = files[i];
    if (e.attr & DOS_A_DIR) continue;
    if (!selected(mode, e, same_name(other, e.name))) continue;
    // Marks set earlier are kept, and a file already marked still counts.
    e.flags |= FE_MARKED;
    ++count;
  }
  p.flags |= PF_REDRAW;
  return count;
}

}  // namespace

// Returns -1 when there are no two distinct, non-empty file lists to compare, otherwise the number
// of files selected.
int compare_directories(int mode) {
  Panel* a = active_panel();
  if (!a) return -1;
  Panel* b = next_panel_on(*a);
  if (a == b || !compared(*a) || !compared(*b)) return -1;
  // Each panel is checked against the other, so one equal pair under COMPARE_EQUAL adds 2.
  const int count = mark_against(*a, *b, mode) + mark_against(*b, *a, mode);
  if (count == 0)
    msg_box(
        nullptr,
        message_text(mode == COMPARE_EQUAL ? MSG_DIRECTORIES_DIFFERENT : MSG_DIRECTORIES_IDENTICAL),
        message_text(MSG_OK_BUTTON), MB_EXPLODE);
  settings.state |= ST_SYNC_DIR | ST_REDRAW_CMDLINE;
  return count;
}
