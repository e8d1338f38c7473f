#include "fuzz_world.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// The directory, removed with everything in it when the process ends.
struct Scratch {
  std::string path;
  Scratch() : path((std::filesystem::temp_directory_path() / "qx-fuzz-XXXXXX").string()) {
    if (!mkdtemp(path.data())) std::abort();
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

const std::string& fuzz_scratch() {
  static const Scratch dir;
  return dir.path;
}

void fuzz_write(const std::string& host_path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(host_path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

std::string fuzz_seed_dir() {
  const char* d = std::getenv("QX_FUZZ_SEEDS");
  return d && *d ? d : "";
}
