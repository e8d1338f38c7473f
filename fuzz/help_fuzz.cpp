// libFuzzer target: any bytes as a help file, every topic read, laid out and searched.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "help_file.h"

namespace {

const std::string& scratch() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("qx-help-fuzz-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))).string();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(scratch().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  HelpFile h;
  if (help_file_open(scratch().c_str(), h) != 0) return 0;
  for (size_t i = 0; i < h.index.size() && i < 256; ++i) {
    HelpTopic t;
    if (help_read_topic(h, h.index[i].stored, t) != 0) continue;
    HelpPage p;
    help_layout(t, p);
    for (const HelpLink& l : p.links) help_find(h, l.target);
    help_keyword_target(h, t.stored, "MovePanel");
  }
  help_file_close(h);
  std::remove(scratch().c_str());
  return 0;
}
