// Marking one entry (Ins) and inverting the marks of the files (Ctrl-F9).
#include <cstring>

#include "panel_commands.h"
#include "panels.h"
#include "panels_internal.h"
#include "settings.h"

void panel_toggle_mark(Panel* pp) {
  settings.state |= ST_SYNC_DIR | ST_REDRAW_CMDLINE;
  Panel& p = pp ? *pp : *active_panel();
  if (!panel_takes_commands(p)) return;
  const int cur = panel_current(p);
  FileEntry& e = panel_files(p)[cur];
  // ".." names no file to act on.
  if (e.name[0] == '.') return;
  e.flags ^= FE_MARKED;
  panel_draw_entry(p, cur);
  // Again, so the mini status line shows the new total.
  panel_set_current(p, cur);
  if (settings.options & OPT_INS_MOVES_DOWN) panel_down(&p);
}

void panel_invert_marks(Panel* pp) {
  settings.state |= ST_SYNC_DIR | ST_REDRAW_CMDLINE;
  Panel& p = pp ? *pp : *active_panel();
  if (!panel_takes_commands(p)) return;
  FileEntry* files = panel_files(p);
  for (int i = 0; i < panel_file_count(p); ++i)
    if (!(files[i].attr & DOS_A_DIR)) files[i].flags ^= FE_MARKED;
  p.flags |= PF_REDRAW;
}
