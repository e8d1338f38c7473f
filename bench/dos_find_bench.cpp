// Listing a large host directory through find first / find next, next to `ls -f` on the same
// directory. Both sides are processes timed from the fork, rounds turn about (median and
// spread): the listing in a child of the bench that has read no directory (no name table,
// the page cache warm for both), to its last entry; `ls -f` started without a shell, its
// output to /dev/null, to its exit. The child then lists the directory again, and both of its
// own times are shown (warm: from its name table).
//
//   build/bench/dos_find_bench [COUNT...]      (default 10000 100000; 7 rounds each side)
//
// The directory is made under $TMPDIR (else /tmp) and removed afterwards.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_dir.h"
#include "dos.h"
#include "rounds.h"

namespace {

constexpr int kRounds = 7;

int list_all(uint8_t mask) {
  DosFind f;
  int n = 0;
  for (int r = dos_find_first("C:\\*.*", mask, f); r == 0; r = dos_find_next(f)) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {10000, 100000};
  std::printf("%s\n%9s %-24s %-24s %7s   %s\n", machine_load().c_str(), "entries", "ls -f",
              "find first/next, cold", "qx/ls", "in process: cold, warm");
  int failures = 0;
  for (int count : counts) {
    std::string dir = make_bench_dir("qxbench");
    if (dir.empty()) return 1;
    fill_bench_dir(dir, count);
    const std::vector<std::string> ls = {"ls", "-f", dir};
    time_program(ls, true);  // the directory in the page cache for both
    dos_init_drives("C=" + dir, "", dir);  // no name table yet, in this process or its children
    const ColdWarm r = cold_and_warm(ls, kRounds, [] { return list_all(DOS_A_ALL); });
    if (static_cast<int>(r.count) != count) {
      std::fprintf(stderr, "found %.0f of %d\n", r.count, count);
      ++failures;
    }
    const Spread a = spread_of(r.peer), b = spread_of(r.qx);
    std::printf("%9d %-24s %-24s %7.2f   %s, %s\n", count, spread_text(a).c_str(),
                spread_text(b).c_str(), b.median / a.median, spread_text(spread_of(r.cold)).c_str(),
                spread_text(spread_of(r.warm)).c_str());
    remove_bench_dir(dir);
  }
  std::printf("%s\n", machine_load().c_str());
  return failures ? 1 : 0;
}
