// The tree scan that builds TREEINFO.QXD over a large host tree, next to `find -xdev -type d`
// on the same tree (the best of three runs each); the tree read back is checked against find's
// list.
//
//   build/bench/tree_scan_bench [COUNT...]      (default 10000)
//
// The tree is made under $TMPDIR (else /tmp) and removed afterwards, the cache file with it.
#include <ftw.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "dos.h"
#include "headless.h"
#include "screen.h"
#include "settings.h"
#include "tree.h"

namespace {

double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// `count` directories, twelve to a parent, breadth first; a third of the names are long.
void make_tree(const std::string& root, int count) {
  std::vector<std::string> parents{root};
  for (size_t p = 0; count > 0; ++p)
    for (int i = 0; i < 12 && count > 0; ++i, --count) {
      char name[64];
      if (i % 3 == 0) std::snprintf(name, sizeof name, "Project folder %02d of the year", i);
      else std::snprintf(name, sizeof name, "D%02d", i);
      std::string dir = parents[p] + "/" + name;
      mkdir(dir.c_str(), 0755);
      parents.push_back(dir);
    }
}

double find_ms(const std::string& root) {
  std::string cmd = "find '" + root + "' -xdev -type d > /dev/null";
  double t = now_ms();
  if (std::system(cmd.c_str()) != 0) return -1;
  return now_ms() - t;
}

// find's directories as DOS paths.
std::set<std::string> find_dirs(const std::string& root) {
  std::set<std::string> out;
  std::string cmd = "find '" + root + "' -xdev -type d";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return out;
  char line[4096];
  while (std::fgets(line, sizeof line, f)) {
    std::string host(line);
    if (!host.empty() && host.back() == '\n') host.pop_back();
    char dos[80];
    if (dos_from_host(host, dos, sizeof dos) >= 0) out.insert(std::string(dos).size() == 3 ? "C:" : dos);
  }
  pclose(f);
  return out;
}

std::set<std::string> tree_dirs() {
  std::set<std::string> out;
  for (int i = 0; i < tree_count(); ++i) {
    char p[80] = {tree_drive(), ':', 0};
    node_path(i, p, sizeof p);
    out.insert(p);
  }
  return out;
}

void remove_tree(const std::string& dir) {
  nftw(
      dir.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {10000};
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = std::string(tmp && *tmp ? tmp : "/tmp");
  headless_start(25, 50);
  ui_init(0, 0, -2);
  setup_defaults();
  apply_colour_scheme();
  std::printf("%9s %12s %12s %8s %s\n", "dirs", "find ms", "scan ms", "ratio", "tree");
  int failures = 0;
  for (int count : counts) {
    std::string dir = base + "/qxtree-XXXXXX", cache = base + "/qxcache-XXXXXX";
    if (!mkdtemp(dir.data()) || !mkdtemp(cache.data())) return 1;
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    make_tree(dir, count);
    find_ms(dir);  // both find the tree in the page cache
    double find = 1e18;
    for (int run = 0; run < 3; ++run) find = std::min(find, find_ms(dir));
    double best = 1e18;
    for (int run = 0; run < 3; ++run) {
      dos_init_drives("C=" + dir, "", dir);  // no name table yet
      relink_panels();
      Panel& p = panel_records[0];
      std::snprintf(p.path, sizeof p.path, "C:\\");
      p.flags = PF_ON | PF_FILE_LIST;
      tree_cache_drop("C:\\");
      double t = now_ms();
      tree_load(true, &p);
      best = std::min(best, now_ms() - t);
    }
    tree_forget();
    tree_load(false, &panel_records[0]);  // read back from the file
    bool same = tree_dirs() == find_dirs(dir);
    failures += !same;
    std::printf("%9d %12.1f %12.1f %8.2f %s\n", count, find, best, best / find,
                same ? "matches find" : "DIFFERS from find");
    tree_forget();
    remove_tree(dir);
    remove_tree(cache);
  }
  ui_done(-2);
  headless_stop();
  return failures ? 1 : 0;
}
