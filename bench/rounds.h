// What the peer benchmarks share: both sides as processes timed from fork to exit, rounds
// taken turn about, and the median with its spread.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_dir.h"

// Milliseconds from the fork of a child running `work` to its exit; -1 when it failed.
inline double time_child(const std::function<bool()>& work) {
  std::fflush(nullptr);
  const double t = now_ms();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) _exit(work() ? 0 : 1);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  const double ms = now_ms() - t;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// As time_child, with up to four figures of the child's own (times inside it, counts) sent
// back through a pipe: `work` fills them. The figures are -1 when none came.
inline double time_child_figures(const std::function<bool(double (&)[4])>& work,
                                 double (&figures)[4]) {
  int fds[2];
  std::fill(figures, figures + 4, -1.0);
  if (pipe(fds) != 0) return -1;
  const double ms = time_child([&] {
    double f[4] = {-1, -1, -1, -1};
    const bool ok = work(f);
    return write(fds[1], f, sizeof f) == static_cast<ssize_t>(sizeof f) && ok;
  });
  close(fds[1]);
  double f[4];
  if (read(fds[0], f, sizeof f) == static_cast<ssize_t>(sizeof f)) std::copy(f, f + 4, figures);
  close(fds[0]);
  return ms;
}

// A reading in a child of the bench, beside a program doing the same, rounds turn about: the
// child runs `work` (which gives a count) twice, and its time from the fork to the end of the
// first run is the one set beside the program's; the times of both runs inside it are kept.
struct ColdWarm {
  std::vector<double> peer, qx, cold, warm;
  double count = -1;  // what the last run of `work` gave
};
inline ColdWarm cold_and_warm(const std::vector<std::string>& peer_argv, int rounds,
                              const std::function<double()>& work);

// The same for a program, started without a shell; `quiet` sends its output to /dev/null.
inline double time_program(const std::vector<std::string>& argv, bool quiet = false) {
  return time_child([&] {
    if (quiet) {
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, 1);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    return false;
  });
}

struct Spread {
  double median = 0, low = 0, high = 0;
};

inline Spread spread_of(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  const double mid = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return {mid, v.front(), v.back()};
}

// "12.3 ms (11.9-13.0)"
inline std::string spread_text(const Spread& s) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.1f ms (%.1f-%.1f)", s.median, s.low, s.high);
  return buf;
}

// The machine's load averages, as uptime prints them.
inline std::string machine_load() {
  std::ifstream in("/proc/loadavg");
  double a = 0, b = 0, c = 0;
  in >> a >> b >> c;
  char buf[64];
  std::snprintf(buf, sizeof buf, "load average: %.2f, %.2f, %.2f", a, b, c);
  return buf;
}

inline ColdWarm cold_and_warm(const std::vector<std::string>& peer_argv, int rounds,
                              const std::function<double()>& work) {
  ColdWarm r;
  for (int run = 0; run < rounds * 2; ++run) {
    if (run % 2 != (run / 2) % 2) {
      if (const double ms = time_program(peer_argv, true); ms >= 0) r.peer.push_back(ms);
      continue;
    }
    double f[4];
    const double start = now_ms();
    time_child_figures(
        [&work](double (&t)[4]) {
          double at = now_ms();
          t[2] = work();
          t[3] = now_ms();  // the first run is over: the process's time
          t[0] = t[3] - at;
          at = now_ms();
          work();
          t[1] = now_ms() - at;
          return true;
        },
        f);
    if (f[3] < 0) continue;
    r.qx.push_back(f[3] - start);
    r.cold.push_back(f[0]);
    r.warm.push_back(f[1]);
    r.count = f[2];
  }
  return r;
}
