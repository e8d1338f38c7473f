// F6 across file systems beside mv: a directory of many small files, then one large file, from
// a tmpfs to the file system of $TMPDIR (else /tmp).
//
//   build/bench/move_bench [FILES [MIB [ROUNDS]]]     (default 10000 files of 4 KiB, 1024 MiB, 5)
//
// Both sides are processes timed from fork to exit: qx's move runs in a child of the bench
// (the panel already read, the prompt answered with Enter: copy, one sync, the deletions), mv
// is started without a shell. The sources are made afresh before each run and the target is
// synced and emptied after it, outside the times. Rounds go turn about; the median counts.
// A third column gives mv followed by the sync of the target's file system that qx makes
// before any source goes: what the durability of a move costs.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_shell.h"
#include "fileops.h"
#include "rounds.h"

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The panel of C:\ read again, its cursor on `name`.
void show(const char* name) {
  settings.state |= ST_REDRAW_ALL | ST_REREAD;
  qx_drawall();
  Panel& p = *panel_n(1);
  for (int i = 0; i < panel_file_count(p); ++i)
    if (std::string(panel_files(p)[i].name) == name) panel_set_current(p, i);
}

bool qx_move() {
  hl_on_idle([] { hl_key(0x1C0D); });
  copy_or_move(CM_RENAME);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
  const uint64_t mib = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  const char* shm = std::getenv("QX_BENCH_TMPFS");
  const std::string src = std::string(shm && *shm ? shm : "/dev/shm") + "/qxmove-src";
  const std::string dst = make_bench_dir("qxmove-dst");
  remove_bench_dir(src);
  if (mkdir(src.c_str(), 0755) != 0 || dst.empty()) return 1;
  std::printf("%s to %s, %d rounds each side, %s\n", src.c_str(), dst.c_str(), rounds,
              machine_load().c_str());

  start_bench_shell("C=" + src + ";D=" + dst, src);
  right_panel_on_d();

  struct Case {
    const char* what;
    const char* entry;
    double target;
  } cases[] = {{"small files", "MANY", 1.3}, {"one large file", "big.dat", 1.1}};
  int failures = 0;
  std::printf("%-15s %-26s %-26s %6s %s   %-26s %6s\n", "", "mv", "qx", "ratio", "goal",
              "mv, then syncfs", "ratio");
  for (const Case& c : cases) {
    const bool many = c.entry[0] == 'M';
    const std::string from = src + "/" + c.entry, to = dst + "/" + c.entry;
    auto make = [&] { return many ? make_small_files(from, files) : write_bench_file(from, mib << 20); };
    auto moved = [&] {
      const bool ok = !exists(from) && (many ? count_entries(to) == files : exists(to));
      remove_bench_dir(to);
      sync();
      return ok;
    };
    // mv, qx, then mv with the one sync of the target that qx makes before a source goes.
    std::vector<double> times[3];
    for (int round = 0; round < rounds * 3; ++round) {
      const int side = (round + round / 3) % 3;
      if (!make()) return 1;
      sync();
      if (side == 1) show(c.entry);
      const std::vector<std::string> mv = {"mv", from, dst + "/"};
      const double ms = side == 1 ? time_child(qx_move)
                        : side == 0 ? time_program(mv)
                                    : time_child([&] {
                                        if (time_program(mv) < 0) return false;
                                        const int fd = open(dst.c_str(), O_RDONLY | O_DIRECTORY);
                                        return fd >= 0 && syncfs(fd) == 0;
                                      });
      if (ms < 0 || !moved()) {
        std::fprintf(stderr, "%s: the move failed (side %d)\n", c.what, side);
        ++failures;
        remove_bench_dir(from);
        continue;
      }
      times[side].push_back(ms);
    }
    const Spread a = spread_of(times[0]), b = spread_of(times[1]), d = spread_of(times[2]);
    const double ratio = a.median > 0 ? b.median / a.median : 0;
    failures += ratio > c.target;
    std::printf("%-15s %-26s %-26s %6.2f %.1f   %-26s %6.2f\n", c.what, spread_text(a).c_str(),
                spread_text(b).c_str(), ratio, c.target, spread_text(d).c_str(),
                d.median > 0 ? b.median / d.median : 0);
  }
  std::printf("%s\n", machine_load().c_str());
  ui_done(-2);
  headless_stop();
  remove_bench_dir(src);
  remove_bench_dir(dst);
  return failures ? 1 : 0;
}
