// Bytes of the first paint: what qx writes to a terminal of 80x25 and 80x50 until it waits for
// a key, beside another terminal file manager (mc) in the same directory.
//   first_paint_bench QX_BINARY
// Each program runs once to settle its configuration files, then once measured.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pty_run.h"

namespace {

constexpr const char* kQuitQx = "\x1b[21~\r";  // F10, Enter

size_t paint_bytes(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& cwd, int rows, const std::string& keys) {
  run_on_pty(argv, env, cwd, rows, 80, 1000, keys);  // first start: greeting, settings made
  return run_on_pty(argv, env, cwd, rows, 80, 1000, keys).output.size();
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
  const std::string mc = find_peer("mc");
  std::printf("first paint, bytes     qx      mc   qx/mc\n");
  for (int rows : {25, 50}) {
    const size_t q = paint_bytes({qx}, env, files, rows, kQuitQx);
    std::printf("80x%-2d              %6zu", rows, q);
    if (mc.empty()) {
      std::printf("  peer not installed\n");
      continue;
    }
    const size_t m = paint_bytes({mc, "-u", "-d"}, env, files, rows, "\x1b[21~");
    std::printf("  %6zu  %6.2f\n", m, m ? static_cast<double>(q) / m : 0.0);
  }
  remove_bench_dir(root);
}
