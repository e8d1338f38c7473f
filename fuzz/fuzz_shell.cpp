// The shell on the headless machine for the fuzz targets that read through it.
#include <stdlib.h>

#include <filesystem>

#include "dos.h"
#include "fuzz_world.h"
#include "headless.h"
#include "hooks.h"
#include "panels.h"
#include "screen.h"
#include "screen_draw.h"
#include "settings.h"

void fuzz_start_shell() {
  static bool started = false;
  if (started) return;
  started = true;
  const std::string& root = fuzz_scratch();
  std::filesystem::create_directories(root + "/cache");
  setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
  headless_start(25, 50);
  hl_on_idle([] { hl_close_input(); });
  ui_init(0, 0, -2);
  install_shell_hooks();
  dos_init_drives("C=" + root, "", root);
  settings = SettingsBlock{};
  setup_defaults();
  settings.options &= ~OPT_SHOW_ABOUT;
  settings.screen_rows = 25;
  settings.state |= ST_REDRAW_ALL | ST_REREAD | ST_REDRAW_KEYBAR;
  qx_drawall();
}
