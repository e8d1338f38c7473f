// Bytes a terminal of 200x60 gets from qx for its first paint, a cursor Down, a PgDn and a whole
// redraw (the terminal's size set again), beside another terminal file manager (mc) doing the
// same in the same directory of 600 entries in the same run.
//   wide_screen_bench QX_BINARY [COLS ROWS]
// Each program runs once to settle its configuration files, then once measured. The columns:
//   qx brief  qx as it starts, in the brief view: 7 columns of names a panel at 200x60, so a
//             PgDn shows a new page of about 360 names;
//   qx full   qx with its left panel turned to the full view first (not counted): one name a
//             row with its size, date and time, about 50 names a page, as in mc;
//   mc        mc as it starts, in its full view: one name a row, about 50 names a page.
// The full view beside mc is the same work; the ratio is qx full / mc.
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pty_run.h"

namespace {

struct Step {
  const char* what;
  std::string keys;  // empty: the terminal's size is set again (a whole redraw)
};

// What the program writes until it falls silent for `quiet_ms`; a cursor-position query is
// answered as a terminal would.
size_t drain(int master, int quiet_ms) {
  size_t total = 0;
  char buf[65536];
  std::string tail;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, total ? quiet_ms : 30000) <= 0) break;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    total += static_cast<size_t>(n);
    tail = tail.substr(tail.size() > 3 ? tail.size() - 3 : 0) + std::string(buf, static_cast<size_t>(n));
    if (tail.find("\x1b[6n") != std::string::npos) {
      (void)!write(master, "\x1b[1;1R", 6);
      tail.clear();
    }
  }
  return total;
}

// Runs the program through the steps; the bytes of each, the first paint first.
// `setup` is typed after the first paint and not counted.
std::vector<size_t> session(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                            const std::string& cwd, int cols, int rows, const std::vector<Step>& steps,
                            const std::string& quit, const std::string& setup = "") {
  std::vector<size_t> bytes;
  int master = -1;
  const pid_t pid = spawn_on_pty(argv, env, cwd, rows, cols, master);
  if (pid < 0) return bytes;
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  bytes.push_back(drain(master, 1000));
  if (!setup.empty()) {
    (void)!write(master, setup.data(), setup.size());
    drain(master, 500);
  }
  for (const Step& s : steps) {
    if (s.keys.empty()) {
      ioctl(master, TIOCSWINSZ, &ws);
      kill(pid, SIGWINCH);
    } else {
      (void)!write(master, s.keys.data(), s.keys.size());
    }
    bytes.push_back(drain(master, 500));
  }
  (void)!write(master, quit.data(), quit.size());
  drain(master, 500);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  close(master);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s QX_BINARY [COLS ROWS]\n", argv[0]);
    return 2;
  }
  char qx[PATH_MAX];
  if (!realpath(argv[1], qx)) {
    std::perror(argv[1]);
    return 2;
  }
  const int cols = argc > 3 ? std::atoi(argv[2]) : 200, rows = argc > 3 ? std::atoi(argv[3]) : 60;
  const std::string root = make_bench_dir("qx-wide");
  if (root.empty()) return 1;
  const std::string files = root + "/c", home = root + "/home";
  mkdir(files.c_str(), 0755);
  mkdir(home.c_str(), 0755);
  fill_bench_dir(files, 600);
  const std::vector<std::string> env = bench_env(home, files);
  const std::vector<Step> steps = {{"cursor Down", "\x1bOB"}, {"PgDn", "\x1b[6~"}, {"whole redraw", ""}};
  const std::string mc = find_peer("mc");
  const std::vector<std::string> qx_argv = {qx}, mc_argv = {mc, "-u", "-d"};
  const std::string quit_qx = "\x1b[21~\r";
  // F9, Enter on "Panel type", Down to "Full", Enter.
  const std::string full_view = "\x1b[20~\r\x1b[B\r";
  session(qx_argv, env, files, cols, rows, {}, quit_qx);  // settles QX.INI
  const std::vector<size_t> brief = session(qx_argv, env, files, cols, rows, steps, quit_qx);
  const std::vector<size_t> full = session(qx_argv, env, files, cols, rows, steps, quit_qx, full_view);
  std::vector<size_t> m;
  if (!mc.empty()) {
    session(mc_argv, env, files, cols, rows, {}, "\x1b[21~");
    m = session(mc_argv, env, files, cols, rows, steps, "\x1b[21~");
  }
  auto at = [](const std::vector<size_t>& v, size_t i) { return i < v.size() ? v[i] : 0; };
  std::printf("bytes at %dx%d     qx brief   qx full        mc   qx full/mc\n", cols, rows);
  for (size_t i = 0; i <= steps.size(); ++i) {
    std::printf("%-16s %9zu %9zu", i ? steps[i - 1].what : "first paint", at(brief, i),
                at(full, i));
    if (i < m.size())
      std::printf(" %9zu %12.2f\n", m[i], m[i] ? static_cast<double>(at(full, i)) / m[i] : 0.0);
    else std::printf("  peer not installed\n");
  }
  remove_bench_dir(root);
}
