// Alt-F7 beside `find DIR -iname MASK` on the same tree of 10,000 files in 1,000 directories,
// warm (the tree is in the page and directory caches after a first run of each).
//
//   build/bench/find_bench [RUNS]
//
// The tree is made under $TMPDIR (else /tmp) and removed afterwards. Each side runs eleven
// times, turn about; the best time counts. Target: qx within 1.5 times find.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_dir.h"
#include "dos.h"
#include "fileops.h"
#include "find_tree.h"
#include "headless.h"
#include "panels.h"
#include "screen_draw.h"
#include "screen.h"
#include "settings.h"
#include "hooks.h"

namespace {

constexpr double kTarget = 1.5;

double run_find(const std::string& dir, const char* mask) {
  const std::string cmd = "find '" + dir + "' -iname '" + mask + "' > /dev/null";
  double t = now_ms();
  if (std::system(cmd.c_str()) != 0) return -1;
  return now_ms() - t;
}

// The whole command on the headless screen: the pattern typed, Enter on the drive question,
// the search, Esc on the list. The number of hits goes to `hits`.
double run_qx(const char* mask, int& hits) {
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
  std::string result;
  hl_on_poll(nullptr);
  double t = now_ms();
  find_file();
  double ms = now_ms() - t;
  hl_on_idle(nullptr);
  // The result row, read before the window closed, is gone: count again without the window.
  FindSearch s;
  s.pattern = mask;
  find_below(s, "C:\\");
  hits = static_cast<int>(s.hits.size());
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  const std::string dir = make_bench_dir("qxfind");
  if (dir.empty()) return 1;
  std::printf("making 10,000 files in 1,000 directories in %s ...\n", dir.c_str());
  make_find_tree(dir);

  headless_start(25, 50);
  ui_init(0, 0, -2);
  install_shell_hooks();
  dos_init_drives("C=" + dir, "", dir);
  qx_freeallfiles(1);
  setup_defaults();
  settings.options &= ~OPT_SHOW_ABOUT;
  settings.state |= ST_REDRAW_ALL | ST_REREAD;
  qx_drawall();

  std::printf("%-12s %6s %10s %10s %7s %s\n", "mask", "hits", "find ms", "qx ms", "ratio", "target");
  int failures = 0;
  for (const char* mask : {"*.BAK", "E0999.EXE", "?0?3?.*"}) {
    double find = 1e18, qx = 1e18;
    int hits = 0;
    run_find(dir, mask);
    run_qx(mask, hits);
    for (int run = 0; run < runs; ++run) {
      find = std::min(find, run_find(dir, mask));
      qx = std::min(qx, run_qx(mask, hits));
    }
    const double ratio = qx / find;
    failures += ratio > kTarget;
    std::printf("%-12s %6d %10.1f %10.1f %7.2f %.1f\n", mask, hits, find, qx, ratio, kTarget);
  }
  ui_done(-2);
  headless_stop();
  remove_bench_dir(dir);
  return failures ? 1 : 0;
}
