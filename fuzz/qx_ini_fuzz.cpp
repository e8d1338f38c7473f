// libFuzzer target: any bytes of any size as QX.INI, loaded and then the whole screen drawn from
// the settings and panel records it gave.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include "fuzz_world.h"
#include "panels.h"
#include "screen_draw.h"
#include "settings.h"
#include "setup_file.h"

namespace {

std::span<const uint8_t> g_input;

long read_input(const char*, const char*, uint8_t* buf, size_t size) {
  const size_t n = std::min(size, g_input.size());
  if (n) std::memcpy(buf, g_input.data(), n);
  return static_cast<long>(n);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start_shell();
  // The seed: the file the program itself writes.
  if (const std::string seeds = fuzz_seed_dir(); !seeds.empty()) {
    std::snprintf(settings.home_dir, sizeof settings.home_dir, "%s/", seeds.c_str());
    setup_save(false);
  }
  setup_file_access.read = read_input;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_input = {data, size};
  qx_freeallfiles(1);
  settings.options &= ~OPT_LOADED;
  std::snprintf(settings.home_dir, sizeof settings.home_dir, "%s", "/qx-fuzz/");
  setup_load();
  settings.options &= ~(OPT_SHOW_ABOUT | OPT_RUN_MENU_NOW);
  settings.state |= ST_REDRAW_ALL | ST_REREAD | ST_REDRAW_KEYBAR;
  qx_drawall();
  qx_freeallfiles(1);
  return 0;
}
