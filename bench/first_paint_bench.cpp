// Bytes of the first paint: what qx writes to a terminal of 80x25 and 80x50 from its start
// until it falls silent waiting for a key, beside another terminal file manager (mc) in the
// same directory; both are processes on their own pseudo-terminals.
//   first_paint_bench QX_BINARY [ROUNDS]      (default 5)
// Each program runs once to settle its configuration files, then in rounds taken turn about;
// medians with the spread (a clock that turns during a paint adds a few bytes).
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pty_run.h"
#include "rounds.h"

namespace {

constexpr const char* kQuitQx = "\x1b[21~\r";  // F10, Enter
constexpr const char* kQuitMc = "\x1b[21~";

double paint_bytes(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& cwd, int rows, const std::string& keys) {
  return static_cast<double>(run_on_pty(argv, env, cwd, rows, 80, 1000, keys).output.size());
}

// "2909 (2901-2950)"
std::string bytes_text(const Spread& s) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f (%.0f-%.0f)", s.median, s.low, s.high);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s QX_BINARY\n", argv[0]);
    return 2;
  }
  char qx[PATH_MAX];
  if (!realpath(argv[1], qx)) {
    std::perror(argv[1]);
    return 2;
  }
  const std::string root = make_bench_dir("qx-paint");
  if (root.empty()) return 1;
  const std::string files = root + "/c", home = root + "/home";
  mkdir(files.c_str(), 0755);
  mkdir(home.c_str(), 0755);
  fill_bench_dir(files, 30);
  const std::vector<std::string> env = {"HOME=" + home, "QX=" + home, "QXDRIVES=C=" + files,
                                        "TERM=xterm-256color", "SHELL=/bin/sh",
                                        "XDG_CONFIG_HOME=" + home + "/.config",
                                        "XDG_CACHE_HOME=" + home + "/.cache",
                                        "XDG_DATA_HOME=" + home + "/.local"};
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::string mc = find_peer("mc");
  std::printf("first paint, bytes  %-20s %-20s %s\n", "qx", "mc", "qx/mc");
  for (int rows : {25, 50}) {
    const std::vector<std::string> qx_argv = {qx}, mc_argv = {mc, "-u", "-d"};
    // First starts: greetings, settings made.
    paint_bytes(qx_argv, env, files, rows, kQuitQx);
    if (!mc.empty()) paint_bytes(mc_argv, env, files, rows, kQuitMc);
    std::vector<double> q, m;
    for (int r = 0; r < rounds; ++r)
      for (int side = 0; side < 2; ++side)
        if ((side == 0) == (r % 2 == 0)) q.push_back(paint_bytes(qx_argv, env, files, rows, kQuitQx));
        else if (!mc.empty()) m.push_back(paint_bytes(mc_argv, env, files, rows, kQuitMc));
    const Spread sq = spread_of(q), sm = spread_of(m);
    std::printf("80x%-2d              %-20s ", rows, bytes_text(sq).c_str());
    if (mc.empty()) std::printf("peer not installed\n");
    else std::printf("%-20s %.2f\n", bytes_text(sm).c_str(), sm.median ? sq.median / sm.median : 0.0);
  }
  remove_bench_dir(root);
}
