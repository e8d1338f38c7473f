// Panel management: the current directory, view modes, activation, on and off, the layout
// options, the drive.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "panels.h"
#include "panels_internal.h"
#include "settings.h"

namespace {

void set_unreadable(Panel& p) {
  std::snprintf(p.path, sizeof p.path, "%c:\\?", 'A' + p.drive - 1);
}

int visible_count(const Panel& p) {
  int n = list_rows(p);
  return p.view_mode == VIEW_BRIEF ? n * brief_columns(p) : n;
}

}  // namespace

void panel_fit_view(Panel& p) { p.visible_count = static_cast<uint16_t>(visible_count(p)); }

int list_rows(const Panel& p) {
  const int rows = p.window.bottom - p.window.top - 2 - (settings.options & OPT_MINI_STATUS ? 2 : 0);
  return std::max(0, rows);
}

int brief_columns(const Panel& p) { return std::max(1, (p.window.right - p.window.left) / 13); }

void panel_take_current_dir(Panel& p) {
  for (;;) {
    if (&p == active_panel()) p.drive = static_cast<uint16_t>(dos_get_drive() + 1);
    char dir[DOS_PATH_BUF] = "";
    guard_begin();
    int r = dos_getcwd(p.drive - 1, dir, sizeof dir);
    if (guard_end(r)) {
      if (retry_dialog(p) == 1) continue;
      set_unreadable(p);
    } else if (r < 0) {
      set_unreadable(p);
    } else {
      std::snprintf(p.path, sizeof p.path, "%c:\\%s", 'A' + p.drive - 1, dir);
    }
    break;
  }
  settings.options |= OPT_ERROR_BOX;
}

void panel_make_dir_current(Panel& p) {
  for (;;) {
    dos_set_drive(p.drive - 1);
    guard_begin();
    int r = dos_chdir(p.path);
    if (guard_end(r) && retry_dialog(p) == 1) continue;
    break;
  }
  panel_take_current_dir(p);
}

void panel_set_current(Panel& p, int index) {
  const FileEntry* files = panel_files(p);
  const int n = panel_file_count(p);
  if (index < 0 || index >= n) {
    p.current_entry = p.file_table;
    p.land_on[0] = 0;
    return;
  }
  p.current_entry = p.file_table + static_cast<uint32_t>(index);
  std::memcpy(p.land_on, files[index].name, sizeof files[index].name);
  p.land_on[sizeof p.land_on - 1] = 0;
  qx_drawmini(p);
}

void panel_set_view_mode(Panel& p, int mode) {
  const bool list = p.flags & PF_FILE_LIST;
  if (list) p.prev_view_mode = p.view_mode;
  if (mode == VIEW_BRIEF || mode == VIEW_FULL) {
    p.view_mode = static_cast<uint8_t>(mode);
    if (!list) p.flags |= PF_REREAD;
    p.flags |= PF_FILE_LIST;
  } else {
    if (list) {
      p.view_mode = static_cast<uint8_t>(mode);
      p.flags &= ~PF_FILE_LIST;
    } else if (p.view_mode == mode) {
      // The same key again goes back to the file list.
      p.view_mode = p.prev_view_mode <= VIEW_FULL ? p.prev_view_mode : uint8_t{VIEW_BRIEF};
      p.flags |= PF_FILE_LIST;
    } else {
      p.view_mode = static_cast<uint8_t>(mode);
    }
    p.flags |= PF_REREAD;
  }
  p.flags |= PF_REDRAW;
  panel_views_refresh(p);
  panel_geometry();
  // A window placed by hand keeps its place in the geometry step, but its count follows the
  // view.
  p.visible_count = static_cast<uint16_t>(visible_count(p));
  const int current = panel_current(p), first = std::max(0, panel_first_shown(p));
  if (current >= first + p.visible_count) panel_set_current(p, first);
  setup_auto_save();
}

void panel_make_active(Panel& p) {
  Panel* old = active_panel();
  settings.active_panel = panel_ref(&p);
  if (old != &p) {
    panel_draw_entry(*old, panel_current(*old));
    old->flags |= PF_REDRAW_FRAME;
    qx_drawwindow(*old);
  }
  if (p.drive >= 1 && p.drive <= 2 && dos_disk_changed(p.drive - 1)) {
    p.flags |= PF_REREAD | PF_REDRAW;
  } else {
    panel_draw_entry(p, panel_current(p));
    p.flags |= PF_REDRAW_FRAME;
  }
  panel_make_dir_current(p);
}

void panel_switch(Panel& p) {
  if (p.flags & PF_ON) {
    if (&p == active_panel()) {
      settings.active_panel = panel_ref(next_panel_on(p));
      settings.state |= ST_SYNC_DIR;
    }
    p.flags &= ~PF_ON;
    qx_freefiles(p);
  } else {
    p.flags |= PF_ON;
    if (!(active_panel()->flags & PF_ON)) {
      settings.active_panel = panel_ref(&p);
      settings.state |= ST_SYNC_DIR;
    }
    p.flags |= PF_REREAD;
  }
  p.flags |= PF_REDRAW;
  settings.state |= ST_REDRAW_ALL | ST_REDRAW_KEYBAR;
  setup_auto_save();
}

void panels_on_off() {
  settings.options ^= OPT_PANELS_ON;
  settings.state |= ST_REDRAW_ALL | ST_REDRAW_KEYBAR;
  if (!panel_files(*active_panel())) settings.state |= ST_REREAD;
  setup_auto_save();
}

void panels_full_screen() {
  for (Panel& p : panel_records) p.flags &= ~PF_USER_POSITIONED;
  settings.options ^= OPT_FULL_SCREEN;
  settings.state |= ST_REDRAW_ALL;
  setup_auto_save();
}

void panels_host_names() {
  settings.options ^= OPT_HOST_NAMES;
  panels_resort();
  setup_auto_save();
}

void panels_resort() {
  settings.state |= ST_REDRAW_ALL;
  for (Panel* p : ring_order())
    if (p->flags & PF_FILE_LIST) {
      panel_sort(*p);
      p->flags |= PF_REDRAW;
    }
}

void panels_mini_status() {
  settings.options ^= OPT_MINI_STATUS;
  settings.state |= ST_REDRAW_ALL;
  for (Panel* p : ring_order())
    if (p->flags & PF_FILE_LIST) panel_set_view_mode(*p, p->view_mode);
  setup_auto_save();
}

void panel_other_view(int mode) {
  Panel* a = active_panel();
  Panel* target = (a->flags & PF_FILE_LIST) ? next_panel_on(*a) : a;
  if (target == a && (a->flags & PF_FILE_LIST)) {
    target = ring_next(a);
    if (!(target->flags & PF_ON)) panel_switch(*target);
  }
  panel_set_view_mode(*target, mode);
}

void panel_next_active() {
  if (settings.options & OPT_PANELS_ON) panel_make_active(*next_panel_on(*active_panel()));
}

void panel_prev_active() {
  if (settings.options & OPT_PANELS_ON) panel_make_active(*prev_panel_on(*active_panel()));
}

void panel_set_drive(Panel& p, int drive) {
  p.drive = static_cast<uint16_t>(std::clamp(drive, 0, 25) + 1);
  p.path[0] = static_cast<char>('A' + p.drive - 1);
  // The drive's own current directory, not the old path on the new letter.
  dos_set_drive(p.drive - 1);
  panel_take_current_dir(p);
  p.flags |= PF_ON | PF_REDRAW | PF_REREAD;
  panel_make_dir_current(p);
  setup_auto_save();
}
