// Listing a large host directory through find first / find next, next to `ls -f` on the same
// directory.
//
//   build/bench/dos_find_bench [COUNT...]      (default 10000 100000)
//
// The directory is made under $TMPDIR (else /tmp) and removed afterwards.
#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dos.h"

namespace {

double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Host names like those of a user's files: long, with spaces, some already short names.
void fill(const std::string& dir, int count) {
  for (int i = 0; i < count; ++i) {
    char name[64];
    if (i % 4 == 0)
      std::snprintf(name, sizeof name, "F%07d.TXT", i);
    else
      std::snprintf(name, sizeof name, "Document number %07d.text", i);
    int fd = open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) close(fd);
  }
}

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
  const char* tmp = std::getenv("TMPDIR");
  std::printf("%9s %10s %14s %14s %10s %10s\n", "entries", "ls -f ms", "find cold ms",
              "find warm ms", "cold/ls", "warm/ls");
  for (int count : counts) {
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/qxbench-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) return 1;
    std::string dir = buf.data();
    fill(dir, count);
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
    nftw(
        dir.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); },
        16, FTW_DEPTH | FTW_PHYS);
  }
  return 0;
}
