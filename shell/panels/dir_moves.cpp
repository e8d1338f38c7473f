// Moves between directories: into an entry's directory, to the parent, to the root. The
// panel re-reads at its next drawing; the cursor lands on the directory just left.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "panel_commands.h"
#include "panel_text.h"
#include "panels.h"
#include "panels_internal.h"
#include "settings.h"

namespace {

// The name after the title's last backslash becomes the land-on name.
void land_on_left_directory(Panel& p) {
  std::string_view t(p.title, strnlen(p.title, sizeof p.title));
  if (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  const size_t slash = t.rfind('\\');
  if (slash == std::string_view::npos) return;
  const std::string_view name = t.substr(slash + 1);
  if (name.empty() || name.size() > 12) return;
  std::memset(p.land_on, 0, sizeof p.land_on);
  std::memcpy(p.land_on, name.data(), name.size());
}

void change_dir(const Panel& p, std::string_view path) {
  dos_set_drive(p.drive - 1);
  guard_begin();
  guard_end(dos_chdir(path));
}

// Re-read, take the directory now current, and keep it.
void after_change(Panel& p) {
  p.flags |= PF_REDRAW | PF_REREAD;
  panel_take_current_dir(p);
  setup_auto_save();
}

}  // namespace

void panel_enter_directory(Panel& p, int index) {
  settings.state |= ST_SYNC_DIR | ST_REDRAW_CMDLINE;
  const FileEntry* files = panel_files(p);
  if (!files || index < 0 || index >= panel_file_count(p)) return;
  const FileEntry& e = files[index];
  if (!(e.attr & DOS_A_DIR)) return;
  if (std::strcmp(e.name, "..") == 0) land_on_left_directory(p);
  char path[16];
  std::snprintf(path, sizeof path, ".\\%s", e.name);
  change_dir(p, path);
  after_change(p);
}

void panel_enter_named(Panel* pp, const char* name) {
  Panel& p = pp ? *pp : *active_panel();
  const FileEntry* files = panel_files(p);
  for (int i = 0; files && name && i < panel_file_count(p); ++i)
    if (equal_nocase(files[i].name, name)) {
      panel_enter_directory(p, i);
      return;
    }
}

void panel_ctrl_pgdn(Panel* pp) {
  Panel& p = pp ? *pp : *active_panel();
  settings.state |= ST_SYNC_DIR | ST_REDRAW_CMDLINE;
  if (!panel_shows_files(p)) return;
  panel_enter_directory(p, panel_current(p));
}

void panel_parent_dir() {
  Panel& p = *active_panel();
  settings.state |= ST_SYNC_DIR | ST_REDRAW_CMDLINE;
  if (!panel_shows_files(p)) return;
  if (!panel_is_root(p)) land_on_left_directory(p);
  change_dir(p, "..");
  after_change(p);
}

void panel_root_dir() {
  Panel& p = *active_panel();
  settings.state |= ST_SYNC_DIR | ST_REDRAW_CMDLINE;
  if (!panel_shows_files(p)) return;
  change_dir(p, "\\");
  after_change(p);
}
