// Alt-F7 beside `find DIR -iname MASK` on the same tree of 100,000 files in 10,010 directories,
// warm (the tree is in the page and directory caches after a first run of each). Both sides are
// processes timed from the fork: qx's search in a child of the bench (the whole command on the
// headless screen, to the end of its first search in that process), find started without a
// shell, its output to /dev/null, to its exit. The child then searches once more, and the
// times of both its searches inside the process are shown: a repeated search should be faster
// than the first.
//
//   build/bench/find_bench [RUNS]      (default 11 each side, turn about; medians and spread)
//
// The tree is made under $TMPDIR (else /tmp) and removed afterwards. Target: qx within 1.1
// times find.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_dir.h"
#include "bench_shell.h"
#include "rounds.h"
#include "dos.h"
#include "fileops.h"
#include "find_tree.h"
#include "panels.h"
#include "settings.h"

namespace {

constexpr double kTarget = 1.1;

// The whole command on the headless screen: the pattern typed, Enter on the drive question,
// the search, Esc on the list. The number of hits goes to `hits`.
double run_qx(const char* mask) {
  int step = 0;
  hl_on_idle([&step, mask] {
    switch (step++) {
      case 0:
        hl_type(mask);
        hl_key(0x1C0D);
        break;
      case 1: hl_key(0x1C0D); break;
      default: {
        hl_key(0x011B);
      }
    }
  });
  hl_on_poll(nullptr);
  double t = now_ms();
  find_file();
  double ms = now_ms() - t;
  hl_on_idle(nullptr);
  return ms;
}

// The hits of a search without its window.
int count_hits(const char* mask) {
  FindSearch s;
  s.pattern = mask;
  find_below(s, "C:\\");
  return static_cast<int>(s.hits.size());
}

// A search in a child process, timed from the fork to the end of its first search; the
// child's own times of that search and of a second one go to `inside`, then the count of
// hits. The bench itself reads no directory of the tree: a child would take over its tables,
// copying their pages on write.
double qx_process(const char* mask, double inside[3]) {
  double f[4];
  const double start = now_ms();
  const double ms = time_child_figures(
      [mask](double (&t)[4]) {
        t[0] = run_qx(mask);
        t[3] = now_ms();  // the first search is over: the process's time
        t[1] = run_qx(mask);
        t[2] = count_hits(mask);
        return true;
      },
      f);
  std::copy(f, f + 3, inside);
  return ms < 0 || f[3] < 0 ? -1 : f[3] - start;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  const std::string dir = make_bench_dir("qxfind");
  if (dir.empty()) return 1;
  std::printf("making 100,000 files in 10,010 directories in %s ...\n", dir.c_str());
  for (int i = 0; i < 10; ++i) {
    const std::string part = dir + "/T" + std::to_string(i);
    mkdir(part.c_str(), 0755);
    make_find_tree(part);
  }

  start_bench_shell("C=" + dir, dir);

  std::printf("%s\n%-10s %6s %-24s %-24s %6s %s   %s\n", machine_load().c_str(), "mask", "hits",
              "find", "qx", "ratio", "target", "qx in process: first, repeated");
  int failures = 0;
  // Each pattern has fewer hits than the list keeps, so both sides walk the whole tree: a
  // directory name, one file, and a thousand files.
  for (const char* mask : {"S5", "E0999.EXE", "?0?3?.*"}) {
    // Without wildcards qx finds names that begin with the pattern; none here is longer.
    const std::vector<std::string> find = {"find", dir, "-iname", mask};
    std::vector<double> peer, qx, first, again;
    time_program(find, true);
    double inside[3];
    qx_process(mask, inside);
    for (int run = 0; run < runs * 2; ++run) {
      const bool qx_turn = run % 2 == (run / 2) % 2;
      const double ms = qx_turn ? qx_process(mask, inside) : time_program(find, true);
      if (ms < 0) {
        ++failures;
        continue;
      }
      (qx_turn ? qx : peer).push_back(ms);
      if (qx_turn) {
        first.push_back(inside[0]);
        again.push_back(inside[1]);
      }
    }
    const Spread a = spread_of(peer), b = spread_of(qx);
    const double ratio = b.median / a.median;
    failures += ratio > kTarget;
    if (inside[2] >= FIND_HITS_KEPT) {
      std::printf("%s: qx stopped at its limit of hits, before the end of the tree\n", mask);
      ++failures;
    }
    std::printf("%-10s %6.0f %-24s %-24s %6.2f %.1f      %s, %s\n", mask, inside[2],
                spread_text(a).c_str(), spread_text(b).c_str(), ratio, kTarget,
                spread_text(spread_of(first)).c_str(), spread_text(spread_of(again)).c_str());
  }
  std::printf("%s\n", machine_load().c_str());
  ui_done(-2);
  headless_stop();
  remove_bench_dir(dir);
  return failures ? 1 : 0;
}
