// libFuzzer target: any bytes as a program file, its header shown by the header viewer.
#include <cstdint>
#include <cstring>
#include <string>

#include "exe_header.h"
#include "fuzz_world.h"

namespace {

// A small program header as a linker writes one: two pages, three relocations.
void write_seed(const std::string& dir) {
  uint8_t h[512] = {'M', 'Z', 0x20, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x10, 0x00,
                    0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                    0x1C, 0x00, 0x00, 0x00};
  fuzz_write(dir + "/small.exe", h, sizeof h);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start_shell();
  if (const std::string seeds = fuzz_seed_dir(); !seeds.empty()) write_seed(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz_scratch() + "/x.exe";
  fuzz_write(path, data, size);
  FileEntry e{};
  std::strcpy(e.name, "x.exe");
  e.base_len = 1;
  e.size = size;
  show_exe_header(&e);
  return 0;
}
