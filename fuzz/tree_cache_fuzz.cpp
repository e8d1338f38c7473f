// libFuzzer target: any bytes as a drive's tree cache, loaded, laid out as the tree's lines and
// every node's path made.
#include <cstdint>
#include <filesystem>
#include <string>

#include "drives.h"
#include "fuzz_world.h"
#include "panels.h"
#include "tree.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start_shell();
  // The seed: the cache the program writes after a scan of a small tree.
  if (const std::string seeds = fuzz_seed_dir(); !seeds.empty()) {
    const std::string& root = fuzz_scratch();
    for (const char* d : {"/A/B/C", "/A/D", "/E", "/F/G"}) std::filesystem::create_directories(root + d);
    tree_forget();
    tree_load(true, active_panel());
    tree_forget();
    std::error_code ec;
    std::filesystem::copy_file(tree_cache_file(2), seeds + "/treeinfo.qxd",
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string cache = tree_cache_file(2);
  std::filesystem::create_directories(std::filesystem::path(cache).parent_path());
  fuzz_write(cache, data, size);
  tree_forget();
  tree_load(false, active_panel());
  TreeLines lines;
  tree_build_lines(lines);
  char path[256];
  for (int i = 0; i < tree_count() && i < 4096; ++i) node_path(i, path, sizeof path);
  tree_line_of_path("C:\\A\\B");
  tree_forget();
  return 0;
}
