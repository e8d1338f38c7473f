// libFuzzer target: any bytes as a directory's "dirinfo", shown in the info view.
#include <cstdint>
#include <string>

#include "fuzz_world.h"
#include "panels.h"
#include "screen_draw.h"
#include "settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start_shell();
  panel_other_view(VIEW_INFO);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz_scratch() + "/dirinfo";
  fuzz_write(path, data, size);
  settings.state |= ST_REDRAW_ALL | ST_REDRAW_KEYBAR;
  qx_drawall();
  return 0;
}
