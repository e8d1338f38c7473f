// F5 beside cp in one run, on the same file system: one large file, many small ones, and a
// tree of 1,001 directories.
//
//   build/bench/copy_bench [MIB [FILES]]      (default 1024 MiB and 10000 files of 4 KiB)
//
// The data is made under $TMPDIR (else /tmp) and removed afterwards. Both sides are processes
// timed from fork to exit: qx's F5 in a child of the bench (the panel already read, the prompt
// answered with Enter), cp started without a shell. Each side runs eleven times, turn about,
// after a warm-up; the median counts, the spread is shown.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_dir.h"
#include "bench_shell.h"
#include "rounds.h"
#include "fileops.h"

namespace {

void clear_dir(const std::string& dir) {
  if (std::system(("rm -rf '" + dir + "'/*").c_str()) != 0) std::fprintf(stderr, "rm failed\n");
}

constexpr int kRuns = 11;

// F5 of the entry `name` of C:\ to D:\, Enter on the prompt, in a child process.
double run_qx(const char* name) {
  settings.state |= ST_REDRAW_ALL | ST_REREAD;
  qx_drawall();
  Panel& p = *panel_n(1);
  for (int i = 0; i < panel_file_count(p); ++i)
    if (std::string(panel_files(p)[i].name) == name) panel_set_current(p, i);
  return time_child([] {
    hl_on_idle([] { hl_key(0x1C0D); });
    copy_or_move(CM_COPY);
    return true;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const int files = argc > 2 ? std::atoi(argv[2]) : 10000;
  const std::string src = make_bench_dir("qxcopy-src"), dst = make_bench_dir("qxcopy-dst");
  if (src.empty() || dst.empty()) return 1;
  std::printf("making %llu MiB and %d files of 4 KiB in %s ...\n", static_cast<unsigned long long>(mib),
              files, src.c_str());
  if (!write_bench_file(src + "/big.dat", mib << 20)) return 1;
  if (!make_small_files(src + "/MANY", files)) return 1;

  mkdir((src + "/TREE").c_str(), 0755);
  for (int i = 0; i < 1000; ++i) mkdir((src + "/TREE/Folder " + std::to_string(i)).c_str(), 0755);

  start_bench_shell("C=" + src + ";D=" + dst, src);
  right_panel_on_d();

  struct Case {
    const char* what;
    const char* entry;
    std::vector<std::string> cp;
  } cases[] = {
      {"one large file", "big.dat", {"cp", src + "/big.dat", dst + "/"}},
      {"many small files", "MANY", {"cp", "-r", src + "/MANY", dst + "/"}},
      {"1,001 directories", "TREE", {"cp", "-r", src + "/TREE", dst + "/"}},
  };
  std::printf("%s\n%-18s %-26s %-26s %7s %s\n", machine_load().c_str(), "", "cp", "qx", "ratio",
              "target");
  const double targets[] = {1.3, 1.2, 1.5};
  int k = 0, failures = 0;
  for (const Case& c : cases) {
    std::vector<double> cp, qx;
    time_program(c.cp);  // warm-up: both read from the page cache
    clear_dir(dst);
    for (int run = 0; run < kRuns * 2; ++run) {
      const bool qx_turn = run % 2 == (run / 2) % 2;
      sync();
      const double ms = qx_turn ? run_qx(c.entry) : time_program(c.cp);
      if (ms < 0 || (k == 1 && count_entries(dst + "/MANY") != files)) {
        std::fprintf(stderr, "%s copied %d of %d files\n", qx_turn ? "qx" : "cp",
                     count_entries(dst + "/MANY"), files);
        ++failures;
      } else {
        (qx_turn ? qx : cp).push_back(ms);
      }
      clear_dir(dst);
    }
    const Spread a = spread_of(cp), b = spread_of(qx);
    const double ratio = b.median / a.median;
    failures += ratio > targets[k];
    std::printf("%-18s %-26s %-26s %7.2f %.1f\n", c.what, spread_text(a).c_str(),
                spread_text(b).c_str(), ratio, targets[k]);
    ++k;
  }
  std::printf("%s\n", machine_load().c_str());
  ui_done(-2);
  headless_stop();
  remove_bench_dir(src);
  remove_bench_dir(dst);
  return failures ? 1 : 0;
}
