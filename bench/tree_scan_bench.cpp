// The tree scan that builds TREEINFO.QXD over a large host tree, next to `find -xdev -type d`
// on the same tree; the tree read back is checked against find's list. Both sides are
// processes timed from fork to exit: the scan in a child of the bench that has read no
// directory yet (no name table: cold for qx, the page cache warm for both), find started
// without a shell, its output to /dev/null. Seven rounds, turn about; the median counts.
//
//   build/bench/tree_scan_bench [COUNT...]      (default 10000)
//
// The tree is made under $TMPDIR (else /tmp) and removed afterwards, the cache file with it.
#include <ftw.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "dos.h"
#include "rounds.h"
#include "headless.h"
#include "screen.h"
#include "settings.h"
#include "tree.h"

namespace {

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
  std::printf("%s\n%9s %-24s %-24s %8s %s\n", machine_load().c_str(), "dirs", "find", "scan", "ratio",
              "tree");
  int failures = 0;
  for (int count : counts) {
    std::string dir = base + "/qxtree-XXXXXX", cache = base + "/qxcache-XXXXXX";
    if (!mkdtemp(dir.data()) || !mkdtemp(cache.data())) return 1;
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    make_tree(dir, count);
    const std::vector<std::string> find = {"find", dir, "-xdev", "-type", "d"};
    time_program(find, true);  // both find the tree in the page cache
    dos_init_drives("C=" + dir, "", dir);  // no name table yet, in this process or its children
    relink_panels();
    Panel& p = panel_records[0];
    std::snprintf(p.path, sizeof p.path, "C:\\");
    p.flags = PF_ON | PF_FILE_LIST;
    std::vector<double> peer, qx;
    for (int run = 0; run < 14; ++run) {
      const bool qx_turn = run % 2 == (run / 2) % 2;
      const double ms = qx_turn ? time_child([&] {
        tree_cache_drop("C:\\");
        tree_load(true, &p);
        return true;
      })
                                : time_program(find, true);
      if (ms >= 0) (qx_turn ? qx : peer).push_back(ms);
      else ++failures;
    }
    const Spread a = spread_of(peer), b = spread_of(qx);
    tree_forget();
    tree_load(false, &panel_records[0]);  // read back from the file
    bool same = tree_dirs() == find_dirs(dir);
    failures += !same;
    std::printf("%9d %-24s %-24s %8.2f %s\n", count, spread_text(a).c_str(), spread_text(b).c_str(),
                b.median / a.median, same ? "matches find" : "DIFFERS from find");
    tree_forget();
    remove_tree(dir);
    remove_tree(cache);
  }
  std::printf("%s\n", machine_load().c_str());
  ui_done(-2);
  headless_stop();
  return failures ? 1 : 0;
}
