// Reading a panel's directory into its file table.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "match_wild.h"
#include "messages.h"
#include "msg_box.h"
#include "panel_text.h"
#include "panels.h"
#include "panels_internal.h"
#include "settings.h"
#include "trace.h"

namespace {

void make_entry(const DosFind& f, FileEntry& e) {
  e = FileEntry{};
  e.attr = f.attr;
  e.time = f.time;
  e.date = f.date;
  e.size = f.size64;
  const size_t len = strnlen(f.name, 12);
  const bool dir = f.attr & DOS_A_DIR;
  for (size_t i = 0; i < len; ++i)
    e.name[i] = dir ? f.name[i] : static_cast<char>(cp866_to_lower(static_cast<uint8_t>(f.name[i])));
  const char* dot = static_cast<const char*>(std::memchr(f.name, '.', len));
  e.base_len = static_cast<uint8_t>(dot ? dot - f.name : static_cast<long>(len));
  if (dot) e.flags |= FE_HAS_EXT;
}

// The label without the dot the find puts after its eighth character.
void store_label(const Panel& p, const char* name) {
  char* out = volume_labels[panel_position(p)];
  size_t k = 0;
  for (size_t i = 0; name[i] && i < 12 && k < 12; ++i)
    if (!(name[i] == '.' && i == 8)) out[k++] = name[i];
  out[k] = 0;
}

// The label shows in the frame while the reading goes on.
void show_label(Panel& p) {
  p.flags |= PF_LABEL_KNOWN | PF_REDRAW_FRAME;
  p.flags &= ~(PF_REDRAW | PF_REREAD);
  const uint32_t keep = settings.state & (ST_REREAD | ST_REDRAW_ALL);
  settings.state &= ~keep;
  qx_drawwindow(p);
  settings.state |= keep;
}

void read_disk_space(Panel& d) {
  DosSpace s;
  guard_begin();
  int r = dos_disk_space(d.drive - 1, s);
  guard_end(r);
  if (r < 0) s = DosSpace{};
  d.disk = {s.avail_clusters, s.total_clusters, s.bytes_per_sector, s.sectors_per_cluster};
}

// Step 11 of a read: order, cursor, view and marks.
void finish_read(Panel& p) {
  // Sizes before the order: the size sort needs them.
  if ((settings.options & OPT_SUBDIR_SIZES) && panel_hooks.dir_sizes) panel_hooks.dir_sizes(p);
  panel_sort(p);
  FileEntry* files = panel_files(p);
  const int n = panel_file_count(p);
  int cursor = 0;
  for (int i = 0; i < n; ++i)
    if (p.land_on[0] && equal_nocase(files[i].name, p.land_on)) cursor = i;
  const int page = p.visible_count;
  panel_set_first_shown(p, cursor < page ? 0 : cursor - page / 2);
  panel_set_current(p, cursor);
  if (const auto* names = panel_marked_names(p))
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < p.marked_count; ++k)
        if (equal_nocase(files[i].name, names[k])) {
          files[i].flags |= FE_MARKED;
          break;
        }
  read_boot_facts(p);
}

}  // namespace

bool panel_accepts(const Panel& p, const char* name, uint8_t attr, uint8_t host) {
  if (name[0] == '.' && (name[1] == 0 || name[1] == '.')) return false;
  if ((attr & DOS_A_HIDDEN) && !(settings.options & OPT_SHOW_HIDDEN)) return false;
  if (attr & DOS_A_DIR) return true;
  switch (p.filter_kind) {
    case FILTER_PROGRAMS: {
      if (host & DOS_HOST_EXEC) return true;
      const char* dot = std::strrchr(name, '.');
      if (!dot) return false;
      for (const char* ext : {"EXE", "COM", "BTM", "BAT"})
        if (equal_nocase(dot + 1, ext)) return true;
      return false;
    }
    case FILTER_CUSTOM:
      return match_wild(name, p.filter_mask) == 1;
    default:
      return true;
  }
}

void qx_rereadwindow(Panel& p) {
  trace("qx_rereadwindow");
  p.flags |= PF_REREAD | PF_REDRAW;
}

void qx_readwindow(Panel& p) {
  trace("qx_readwindow");
  for (;;) {
    const bool root = panel_is_root(p);
    char pattern[8];
    std::snprintf(pattern, sizeof pattern, "%c:*.*", 'A' + p.drive - 1);
    if (!(p.flags & PF_REREAD) && !(settings.state & ST_REREAD)) return;
    p.flags &= ~(PF_LABEL_KNOWN | PF_DIR_SIZES);
    qx_freefiles(p);
    if (p.view_mode == VIEW_INFO) {
      read_disk_space(*described_panel(p));
      p.flags &= ~PF_REREAD;
      return;
    }
    if (p.view_mode != VIEW_BRIEF && p.view_mode != VIEW_FULL) return;
    record_directory(p);
    if (qx_allocfiles(p) != 0) panels_out_of_memory();
    FileEntry* files = panel_files(p);
    FileEntry dotdot{};
    dotdot.attr = DOS_A_DIR;
    std::memcpy(dotdot.name, "..", 2);
    dotdot.base_len = 2;
    if (!root) {
      files[0] = dotdot;
      p.entry_count = 1;
    }
    DosFind f;
    guard_begin();
    int r = dos_find_first(pattern, DOS_A_ALL, f);
    bool disk_error = guard_end(r);
    while (r == 0 && !disk_error) {
      if (f.attr & DOS_A_VOLUME) {
        store_label(p, f.name);
        show_label(p);
      } else if (!root && std::strcmp(f.name, "..") == 0) {
        // The parent's own date stands on the entry the program makes for it.
        files[0].date = f.date;
        files[0].time = f.time;
      } else if (panel_accepts(p, f.name, f.attr, f.host)) {
        make_entry(f, files[p.entry_count]);
        if (!(f.attr & DOS_A_DIR)) table_add_file(p, f.size64);
        if (++p.entry_count > FILE_TABLE_LIMIT) {
          msg_box(&alert_spec, message_text(MSG_NOT_ENOUGH_MEMORY_FOR_FILES),
                  message_text(MSG_OK_BUTTON), 0);
          break;
        }
      }
      guard_begin();
      r = dos_find_next(f);
      disk_error = guard_end(r);
    }
    if (disk_error) {
      if (retry_dialog(p) == 1) {
        p.flags |= PF_REREAD;
        continue;
      }
      qx_freefiles(p);
      p.flags &= ~PF_REREAD;
      return;
    }
    finish_read(p);
    p.flags &= ~PF_REREAD;
    return;
  }
}
