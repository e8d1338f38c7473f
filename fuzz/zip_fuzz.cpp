// libFuzzer target: any bytes as an archive, walked and every member extracted.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "zip.h"

namespace fs = std::filesystem;

namespace {

class CancelLate : public ZipProgress {
 public:
  void report(int16_t& word) override {
    if (word > 90) word = -1;
  }
};

const fs::path& scratch() {
  static const fs::path dir = fs::temp_directory_path() / ("qx-zip-fuzz-" + std::to_string(getpid()));
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fs::create_directories(scratch() / "out");
  std::string archive = (scratch() / "in.zip").string();
  FILE* f = std::fopen(archive.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::string out = (scratch() / "out").string();

  zip_is_archive(archive);
  zip_extract(archive, out + "/first", 0, nullptr);
  ZipWalker w;
  CancelLate cancel;
  int n = 0;
  for (int r = zip_open(archive, w); r == ZIP_WALK_OK && n < 64; r = zip_next(w), ++n) {
    // Names that pass the check are unpacked under their own name, to exercise the directories.
    std::string dest = zip_name_is_safe(w.member.name) ? out + "\\" + w.member.name : out + "/unsafe";
    zip_extract(archive, dest, w.member.header_offset, n % 2 ? &cancel : nullptr, n % 3 ? &w.member : nullptr);
  }
  std::error_code ec;
  fs::remove_all(scratch() / "out", ec);
  return 0;
}
