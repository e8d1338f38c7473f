#include "panel_wiring.h"

#include <cstring>
#include <string>
#include <vector>

#include "ask.h"
#include "commands.h"
#include "console.h"
#include "screen_draw.h"
#include "input.h"
#include "dos.h"
#include "event_wait.h"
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

void mouse_start() {
  MouseResult r{};
  call_mouse_driver(&r, 0, 0, 0, 0);
  bool present = r.ax == -1;
  if (present) call_mouse_driver(&r, 10, 0, 0xFFFF, 0x7700);
  set_mouse_present(present);
  set_left_handed(settings.options & OPT_LEFT_MOUSE);
}

namespace {

// The settings and the user's screen behind the panels at the screen's new size.
void take_new_size() {
  settings.screen_columns = screen_info.columns;
  settings.screen_rows = screen_info.rows;
  if (screen_info.rows > 25) settings.options |= OPT_MANY_LINES;
  else settings.options &= ~OPT_MANY_LINES;
  settings.event.mouse_col = settings.event.mouse_row = 0;
  settings.event.mouse_x = settings.event.mouse_y = 0;
  console_show();
  panels_retake_user_screen();
}

}  // namespace

void screen_size_changed() {
  ui_done(-2);
  ui_init(1, 0, -2);
  take_new_size();
  settings.state |= ST_REDRAW_ALL | ST_RETURNED | ST_SCREEN_CHANGED;
  // The mouse driver starts again on the new screen, as at the start of a pass.
  mouse_start();
  panel_geometry();
}

void screen_laid_out_under_boxes() {
  // The boxes and the wait that is running stay; the screen under them is drawn now, so the
  // boxes take it again as what they cover.
  take_new_size();
  settings.state |= ST_REDRAW_ALL | ST_REDRAW_KEYBAR;
  qx_drawall();
  clock_show();
}

void cmd_many_lines() {
  // Between the original 80x25 screen and the whole terminal; Shift-F9 keeps the choice.
  settings.options ^= OPT_SCREEN_80X25;
  pc_use_whole_display(!(settings.options & OPT_SCREEN_80X25));
  pc_resized();
  screen_size_changed();
}

void cmd_dir_history() {
  std::string typed;
  dir_history_pick(typed);
  if (typed.empty()) return;
  for (char c : typed) cmd_insert(static_cast<uint8_t>(c));
  if (!(settings.options & OPT_OVERTYPE)) cmd_insert(' ');
}
