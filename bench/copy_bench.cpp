// F5 beside cp in one run, on the same file system: one large file, then many small ones.
//
//   build/bench/copy_bench [MIB [FILES]]      (default 1024 MiB and 10000 files of 4 KiB)
//
// The data is made under $TMPDIR (else /tmp) and removed afterwards. Each side runs eleven
// times, turn about, after a warm-up; the best time counts (writeback makes single runs noisy).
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
#include "dos.h"
#include "fileops.h"
#include "headless.h"
#include "panels.h"
#include "screen_draw.h"
#include "screen.h"
#include "settings.h"
#include "hooks.h"

namespace {

bool write_file(const std::string& path, uint64_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  static const std::vector<char> block = [] {
    std::vector<char> b(1 << 20);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 2654435761u >> 13);
    return b;
  }();
  for (uint64_t left = size; left > 0;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
    if (write(fd, block.data(), n) != static_cast<ssize_t>(n)) return close(fd), false;
    left -= n;
  }
  return close(fd) == 0;
}

double run_cp(const std::string& args) {
  double t = now_ms();
  if (std::system(("cp " + args).c_str()) != 0) return -1;
  return now_ms() - t;
}

void clear_dir(const std::string& dir) {
  if (std::system(("rm -rf '" + dir + "'/*").c_str()) != 0) std::fprintf(stderr, "rm failed\n");
}

// Entries in a host directory, "." and ".." not counted (-1 when it cannot be read).
int count_entries(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return -1;
  int n = 0;
  while (const dirent* e = readdir(d)) n += std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..");
  closedir(d);
  return n;
}

constexpr int kRuns = 11;
double g_user_ms = 0, g_sys_ms = 0;

// F5 of the entry `name` of C:\ to D:\, Enter on the prompt.
double run_qx(const char* name) {
  settings.state |= ST_REDRAW_ALL | ST_REREAD;
  qx_drawall();
  Panel& p = *panel_n(1);
  for (int i = 0; i < panel_file_count(p); ++i)
    if (std::string(panel_files(p)[i].name) == name) panel_set_current(p, i);
  hl_on_idle([] { hl_key(0x1C0D); });
  struct rusage before, after;
  getrusage(RUSAGE_SELF, &before);
  double t = now_ms();
  copy_or_move(CM_COPY);
  double ms = now_ms() - t;
  getrusage(RUSAGE_SELF, &after);
  auto cpu = [](const timeval& a, const timeval& b) {
    return (b.tv_sec - a.tv_sec) * 1000.0 + (b.tv_usec - a.tv_usec) / 1000.0;
  };
  g_user_ms = cpu(before.ru_utime, after.ru_utime);
  g_sys_ms = cpu(before.ru_stime, after.ru_stime);
  hl_on_idle(nullptr);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const int files = argc > 2 ? std::atoi(argv[2]) : 10000;
  const std::string src = make_bench_dir("qxcopy-src"), dst = make_bench_dir("qxcopy-dst");
  if (src.empty() || dst.empty()) return 1;
  std::printf("making %llu MiB and %d files of 4 KiB in %s ...\n", static_cast<unsigned long long>(mib),
              files, src.c_str());
  if (!write_file(src + "/big.dat", mib << 20)) return 1;
  mkdir((src + "/MANY").c_str(), 0755);
  for (int i = 0; i < files; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, i % 4 ? "/MANY/Document number %05d.text" : "/MANY/F%06d.TXT", i);
    if (!write_file(src + name, 4096)) return 1;
  }

  headless_start(25, 50);
  ui_init(0, 0, -2);
  install_shell_hooks();
  dos_init_drives("C=" + src + ";D=" + dst, "", src);
  qx_freeallfiles(1);
  setup_defaults();
  settings.options &= ~OPT_SHOW_ABOUT;
  settings.state |= ST_REDRAW_ALL | ST_REREAD;
  qx_drawall();
  Panel& right = *panel_n(2);
  std::snprintf(right.path, sizeof right.path, "D:\\");
  right.drive = 4;

  struct Case {
    const char* what;
    const char* entry;
    std::string cp_args;
  } cases[] = {
      {"one large file", "big.dat", "'" + src + "/big.dat' '" + dst + "/'"},
      {"many small files", "MANY", "-r '" + src + "/MANY' '" + dst + "/'"},
  };
  std::printf("%-18s %10s %10s %7s %s\n", "", "cp ms", "qx ms", "ratio", "target");
  const double targets[] = {1.3, 1.5};
  int k = 0, failures = 0;
  for (const Case& c : cases) {
    double cp = 1e18, qx = 1e18;
    run_cp(c.cp_args);  // warm-up: both read from the page cache
    clear_dir(dst);
    for (int run = 0; run < kRuns; ++run) {
      cp = std::min(cp, run_cp(c.cp_args));
      clear_dir(dst);
      sync();
      qx = std::min(qx, run_qx(c.entry));
      if (k == 1 && count_entries(dst + "/MANY") != files) {
        std::fprintf(stderr, "qx copied %d of %d files\n", count_entries(dst + "/MANY"), files);
        ++failures;
      }
      clear_dir(dst);
      sync();
    }
    const double ratio = qx / cp;
    failures += ratio > targets[k];
    std::printf("%-18s %10.1f %10.1f %7.2f %.1f   (last qx run: user %.0f ms, system %.0f ms)\n",
                c.what, cp, qx, ratio, targets[k], g_user_ms, g_sys_ms);
    ++k;
  }
  ui_done(-2);
  headless_stop();
  remove_bench_dir(src);
  remove_bench_dir(dst);
  return failures ? 1 : 0;
}
