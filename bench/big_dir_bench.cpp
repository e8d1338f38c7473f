// Big directories: the time until qx has painted a directory of 100,000 and of 300,000 empty
// files (a thousand of them listed, with the message about the rest), beside `ls -f | head`
// and another terminal file manager (mc) in the same directory.
//   big_dir_bench QX_BINARY [COUNT...]
// The directory is made under $TMPDIR (a tmpfs is best); each figure is the best of five runs.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pty_run.h"

namespace {

double best_paint_ms(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& cwd) {
  double best = 1e12;
  for (int i = 0; i < 5; ++i) {
    const PtyRun run = run_on_pty(argv, env, cwd, 25, 80, 1500);
    if (run.output.empty()) return -1;
    best = std::min(best, run.last_byte_ms);
  }
  return best;
}

double best_ls_ms(const std::string& dir) {
  double best = 1e12;
  const std::string cmd = "ls -f '" + dir + "' | head -n 1000 > /dev/null";
  for (int i = 0; i < 5; ++i) {
    const double t0 = now_ms();
    if (std::system(cmd.c_str()) != 0) return -1;
    best = std::min(best, now_ms() - t0);
  }
  return best;
}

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
  std::printf("first paint, ms      entries   ls -f|head       qx       mc   qx/mc\n");
  std::vector<double> qx_ms, mc_ms;
  for (int count : counts) {
    const std::string root = make_bench_dir("qx-bigdir");
    if (root.empty()) return 1;
    const std::string files = root + "/c", home = root + "/home";
    mkdir(files.c_str(), 0755);
    mkdir(home.c_str(), 0755);
    fill_bench_dir(files, count);
    const std::vector<std::string> env = {"HOME=" + home, "QX=" + home, "QXDRIVES=C=" + files,
                                          "TERM=xterm-256color", "SHELL=/bin/sh",
                                          "XDG_CONFIG_HOME=" + home + "/.config",
                                          "XDG_CACHE_HOME=" + home + "/.cache",
                                          "XDG_DATA_HOME=" + home + "/.local"};
    run_on_pty({qx}, env, files, 25, 80, 1500, "\r\x1b[21~\r");  // first start: settings made
    const double ls = best_ls_ms(files);
    const double q = best_paint_ms({qx}, env, files);
    const double m = mc.empty() ? -1 : best_paint_ms({mc, "-u", "-d"}, env, files);
    qx_ms.push_back(q);
    mc_ms.push_back(m);
    std::printf("                   %8d   %10.1f %8.1f", count, ls, q);
    if (m < 0) std::printf("  peer not installed\n");
    else std::printf(" %8.1f   %5.2f\n", m, q / m);
    remove_bench_dir(root);
  }
  if (qx_ms.size() >= 2 && qx_ms[0] > 0)
    std::printf("qx: %d entries take %.2f times as long as %d\n", counts.back(), qx_ms.back() / qx_ms[0],
                counts[0]);
  if (mc_ms.size() >= 2 && mc_ms[0] > 0)
    std::printf("mc: %d entries take %.2f times as long as %d\n", counts.back(), mc_ms.back() / mc_ms[0],
                counts[0]);
}
