#include "panel_wiring.h"

#include <cstring>
#include <string>
#include <vector>

#include "ask.h"
#include "commands.h"
#include "dos.h"
#include "fileops.h"
#include "panel_commands.h"
#include "panels.h"
#include "pc.h"
#include "screen.h"
#include "settings.h"

void cmd_delete_files() {
  Panel* p = active_panel();
  if (!p || !(p->flags & PF_FILE_LIST)) return;
  const FileEntry* files = panel_files(*p);
  int n = panel_file_count(*p);
  if (!files || n <= 0) return;
  std::vector<DeleteRow> rows;
  rows.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) rows.push_back({files[i].name, files[i].attr, (files[i].flags & FE_MARKED) != 0});
  delete_rows(p, rows, panel_current(*p));
}

void cmd_delete_by_name() {
  Panel* p = active_panel();
  CmdEntry e{};
  bool file = current_entry_of(p, &e) == 0 && !e.directory;
  delete_by_name(p, file ? e.name : nullptr);
}

void cmd_dir_sizes() {
  Panel* p = active_panel();
  if (!p || !(p->flags & PF_FILE_LIST)) return;
  calc_dir_sizes(*p, nullptr);
  p->flags |= PF_REDRAW;  // new sizes show even where the option showed the old ones
}

void cmd_reread() {
  if (Panel* p = active_panel()) qx_rereadwindow(*p);
}

void screen_size_changed() {
  ui_done(-2);
  ui_init(1, 0, -2);
  settings.screen_rows = screen_info.rows;
  if (screen_info.rows > 25) settings.options |= OPT_MANY_LINES;
  else settings.options &= ~OPT_MANY_LINES;
  settings.state |= ST_REDRAW_ALL | ST_RETURNED | ST_SCREEN_CHANGED;
  settings.event.mouse_col = settings.event.mouse_row = 0;
  panel_geometry();
}

void cmd_many_lines() {
  // Between 25 rows and as many as the display allows.
  pc_set_rows(screen_info.rows > 25 ? 25 : pc_max_rows());
  screen_size_changed();
}

void cmd_dir_history() {
  std::string typed;
  dir_history_pick(typed);
  if (typed.empty()) return;
  for (char c : typed) cmd_insert(static_cast<uint8_t>(c));
  if (!(settings.options & OPT_OVERTYPE)) cmd_insert(' ');
}
