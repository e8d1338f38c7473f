// Help files built from source text for the tests, and a viewer on the headless machine.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "widget_fixture.h"
#include "help.h"
#include "help_compile.h"
#include "help_file.h"

// Test cases run as processes side by side (each build tree too): the name is the process's own.
inline std::string help_temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("qx-help-" + std::to_string(getpid()) + "-" + name))
      .string();
}

inline void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> compile_or_fail(const std::vector<HelpSource>& sources) {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_EQ(compile_help(sources, out, error), 0) << error;
  return out;
}

inline std::string read_source(const char* relative) {
  std::ifstream in(std::string(QX_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class HelpTest : public WidgetTest {
 protected:
  void TearDown() override {
    help_reset();
    for (const std::string& p : paths_) std::remove(p.c_str());
    WidgetTest::TearDown();
  }
  // A help file from one source; opened and current unless `open` is false.
  std::string file(const std::string& source, bool open = true) {
    return file_bytes(compile_or_fail({{"test", source}}), open);
  }
  std::string file_bytes(const std::vector<uint8_t>& bytes, bool open = true) {
    std::string path = help_temp_path(std::to_string(paths_.size()) + ".hlp");
    write_bytes(path, bytes);
    paths_.push_back(path);
    if (open) {
      EXPECT_GE(open_help(path.c_str()), 1);
    }
    return path;
  }

 private:
  std::vector<std::string> paths_;
};
