// Listing a large host directory through find first / find next, next to `ls -f` on the same
// directory.
//
//   build/bench/dos_find_bench [COUNT...]      (default 10000 100000)
//
// The directory is made under $TMPDIR (else /tmp) and removed afterwards.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_dir.h"
#include "dos.h"

namespace {

int list_all(uint8_t mask) {
  DosFind f;
  int n = 0;
  for (int r = dos_find_first("C:\\*.*", mask, f); r == 0; r = dos_find_next(f)) ++n;
  return n;
}

double ls_ms(const std::string& dir) {
  std::string cmd = "ls -f '" + dir + "' > /dev/null";
  double t = now_ms();
  if (std::system(cmd.c_str()) != 0) return -1;
  return now_ms() - t;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {10000, 100000};
  std::printf("%9s %10s %14s %14s %10s %10s\n", "entries", "ls -f ms", "find cold ms",
              "find warm ms", "cold/ls", "warm/ls");
  for (int count : counts) {
    std::string dir = make_bench_dir("qxbench");
    if (dir.empty()) return 1;
    fill_bench_dir(dir, count);
    ls_ms(dir);  // the directory in the page cache for both
    double ls = ls_ms(dir);
    dos_init_drives("C=" + dir, "", dir);  // no name table yet
    double t = now_ms();
    int found = list_all(DOS_A_ALL);
    double cold = now_ms() - t;
    t = now_ms();
    list_all(DOS_A_ALL);
    double warm = now_ms() - t;
    if (found != count) std::fprintf(stderr, "found %d of %d\n", found, count);
    std::printf("%9d %10.1f %14.1f %14.1f %10.1f %10.1f\n", count, ls, cold, warm, cold / ls,
                warm / ls);
    remove_bench_dir(dir);
  }
  return 0;
}
