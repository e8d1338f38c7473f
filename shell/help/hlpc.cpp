// qx_hlpc OUT SOURCE...: compiles help sources into a help file.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "help_compile.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT SOURCE...\n", argv[0]);
    return 2;
  }
  std::vector<HelpSource> sources;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read\n", argv[i]);
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    sources.push_back({argv[i], text.str()});
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (compile_help(sources, bytes, error) != 0) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // The bytes go to OUT.tmp first and take OUT's name only once they are written in full, so a
  // failed run leaves an earlier OUT as it was.
  std::string tmp = std::string(argv[1]) + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the disk only here, so a full disk can first show up as an fclose
  // error; it has to be known before the rename.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok || std::rename(tmp.c_str(), argv[1]) != 0) {
    std::remove(tmp.c_str());
    std::fprintf(stderr, "%s: cannot write\n", argv[1]);
    return 1;
  }
  return 0;
}
