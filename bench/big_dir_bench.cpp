// Big directories: the time until qx has painted a directory of 100,000, 300,000 and 1,000,000
// empty files in both panels (a thousand of them listed, with the message about the rest),
// beside another terminal file manager (mc) in the same directory, each started as a process
// on its own pseudo-terminal and timed from its start to its last byte of the paint; and
// `ls -f` (the whole directory read, started without a shell, its output to /dev/null, timed
// to its exit) as the floor of a reading. With the peak memory of each and qx's bytes an entry
// beyond the thousand it keeps.
//   big_dir_bench QX_BINARY [COUNT...]
// The directory is made under $TMPDIR (a tmpfs is best); five rounds, the programs turn
// about; the median counts, the spread is shown.
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pty_run.h"
#include "rounds.h"

namespace {

struct Paint {
  std::vector<double> ms;
  long peak_kib = -1;
};

bool paint(const std::vector<std::string>& argv, const std::vector<std::string>& env,
           const std::string& cwd, Paint& p) {
  const PtyRun run = run_on_pty(argv, env, cwd, 25, 80, 3000);
  if (run.output.empty()) return false;
  p.ms.push_back(run.last_byte_ms);
  p.peak_kib = std::max(p.peak_kib, run.peak_kib);
  return true;
}

double ls_ms(const std::string& dir) { return time_program({"ls", "-f", dir}, true); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s QX_BINARY [COUNT...]\n", argv[0]);
    return 2;
  }
  char qx[PATH_MAX];
  if (!realpath(argv[1], qx)) {
    std::perror(argv[1]);
    return 2;
  }
  std::vector<int> counts;
  for (int i = 2; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {100000, 300000};
  const std::string mc = find_peer("mc");
  std::printf("%s\n", machine_load().c_str());
  std::printf("%8s  %-24s %-26s %-26s %6s %s\n", "entries", "ls -f", "qx", "mc", "qx/mc",
              "qx peak MB (mc)");
  std::vector<double> qx_ms, mc_ms;
  std::vector<long> qx_kib;
  for (int count : counts) {
    const std::string root = make_bench_dir("qx-bigdir");
    if (root.empty()) return 1;
    const std::string files = root + "/c", home = root + "/home";
    mkdir(files.c_str(), 0755);
    mkdir(home.c_str(), 0755);
    fill_bench_dir(files, count);
    const std::vector<std::string> env = bench_env(home, files);
    run_on_pty({qx}, env, files, 25, 80, 1500, "\r\x1b[21~\r");  // first start: settings made
    std::vector<double> ls;
    Paint q, m;
    bool ok = true;
    for (int round = 0; round < 5 && ok; ++round) {
      ls.push_back(ls_ms(files));
      const bool qx_first = round % 2 == 0;
      for (int side = 0; side < 2; ++side)
        if ((side == 0) == qx_first) ok &= paint({qx}, env, files, q);
        else if (!mc.empty()) paint({mc, "-u", "-d"}, env, files, m);
    }
    if (!ok) return 1;
    const Spread sq = spread_of(q.ms), sm = spread_of(m.ms);
    qx_ms.push_back(sq.median);
    mc_ms.push_back(m.ms.empty() ? -1 : sm.median);
    qx_kib.push_back(q.peak_kib);
    std::printf("%8d  %-24s %-26s %-26s", count, spread_text(spread_of(ls)).c_str(),
                spread_text(sq).c_str(), m.ms.empty() ? "not installed" : spread_text(sm).c_str());
    if (m.ms.empty()) std::printf(" %6s", "");
    else std::printf(" %6.2f", sq.median / sm.median);
    std::printf(" %.1f  (mc %.1f)\n", q.peak_kib / 1024.0, m.peak_kib / 1024.0);
    remove_bench_dir(root);
  }
  for (size_t i = 1; i < counts.size(); ++i) {
    if (qx_ms[0] > 0)
      std::printf("qx: time an entry at %d is %.2f times that at %d; ", counts[i],
                  qx_ms[i] / counts[i] / (qx_ms[0] / counts[0]), counts[0]);
    std::printf("%.0f bytes more for each entry more\n",
                (qx_kib[i] - qx_kib[0]) * 1024.0 / std::max(1, counts[i] - counts[0]));
  }
  std::printf("%s\n", machine_load().c_str());
}
