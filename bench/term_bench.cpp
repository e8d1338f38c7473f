// Terminal output and idle cost of the virtual PC's terminal back end.
//   term_bench [idle-seconds]   (default 60)
// Reports the bytes written for a full redraw of an 80x25 screen and for a one-row change, and
// the CPU time the program uses while it waits for a key for the given time, on a pseudo-terminal.
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc.h"
#include "term_render.h"
#include "terminal.h"

namespace {

void fill_screen(TermFrame& f, int seed) {
  f.rows = 25;
  for (int i = 0; i < 25 * PC_COLS; ++i) {
    f.cells[i * 2] = static_cast<uint8_t>(0x41 + (i + seed) % 26);
    f.cells[i * 2 + 1] = static_cast<uint8_t>(0x17 + (i / 13) % 5 * 0x10);
  }
}

void output_sizes() {
  TermRenderer r;
  TermFrame f;
  fill_screen(f, 0);
  std::string out;
  render_frame(r, f, out);
  std::printf("full redraw of 80x25:   %zu bytes\n", out.size());
  for (int c = 0; c < PC_COLS; ++c) f.cells[(10 * PC_COLS + c) * 2] ^= 0x20;
  out.clear();
  render_frame(r, f, out);
  std::printf("one-row change:         %zu bytes\n", out.size());
  out.clear();
  render_frame(r, f, out);
  std::printf("unchanged frame:        %zu bytes\n", out.size());
}

double cpu_seconds(const rusage& u) {
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void idle_cost(int seconds) {
  int master;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    std::perror("forkpty");
    return;
  }
  if (pid == 0) {
    if (terminal_start() != 0) _exit(2);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) pc_key_waiting();
    terminal_stop();
    _exit(0);
  }
  char buf[4096];
  int status = 0;
  for (;;) {
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
  }
  rusage u{};
  wait4(pid, &status, 0, &u);
  double cpu = cpu_seconds(u);
  std::printf("idle for %d s:           %.3f s CPU (%.3f%%)\n", seconds, cpu, 100.0 * cpu / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  output_sizes();
  idle_cost(seconds);
}
