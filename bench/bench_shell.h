// What the file operation benchmarks share: a started shell on the headless machine over the
// drives they name, drawn once, and the small files they copy and move.
#pragma once
#include <cstdio>
#include <string>

#include "bench_dir.h"
#include "dos.h"
#include "headless.h"
#include "hooks.h"
#include "panels.h"
#include "screen.h"
#include "screen_draw.h"
#include "settings.h"

// `drives` as QXDRIVES gives them ("C=dir;D=dir"), the current directory `current`.
inline void start_bench_shell(const std::string& drives, const std::string& current) {
  headless_start(25, 50);
  ui_init(0, 0, -2);
  install_shell_hooks();
  dos_init_drives(drives, "", current);
  qx_freeallfiles(1);
  setup_defaults();
  settings.options &= ~OPT_SHOW_ABOUT;
  settings.state |= ST_REDRAW_ALL | ST_REREAD;
  qx_drawall();
}

// The right panel on drive D:, where a copy or move goes.
inline void right_panel_on_d() {
  Panel& right = *panel_n(2);
  std::snprintf(right.path, sizeof right.path, "D:\\");
  right.drive = 4;
}

// `count` files of 4 KiB in `dir` (made), named as a user's: long names, every fourth short.
inline bool make_small_files(const std::string& dir, int count) {
  if (mkdir(dir.c_str(), 0755) != 0) return false;
  for (int i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, i % 4 ? "/Document number %05d.text" : "/F%06d.TXT", i);
    if (!write_bench_file(dir + name, 4096)) return false;
  }
  return true;
}
