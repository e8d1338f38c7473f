// A full-screen program on a pseudo-terminal, driven key by key: what it writes after each key
// is read until an awaited text shows, so a benchmark can time a key to the screen.
#pragma once
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pty_run.h"

class PtySession {
 public:
  // `argv` runs in `cwd` with `env` (NAME=value) added; false when it could not start.
  bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& cwd, int rows = 25, int cols = 80) {
    pid_ = spawn_on_pty(argv, env, cwd, rows, cols, master_);
    return pid_ >= 0;
  }
  ~PtySession() { stop(); }

  void send(const std::string& bytes) { (void)!write(master_, bytes.data(), bytes.size()); }

  // Reads until nothing came for `quiet_ms` (at most `limit_ms`); false when the program ended.
  bool settle(int quiet_ms, int limit_ms = 30000) {
    const double end = now_ms() + limit_ms;
    while (now_ms() < end)
      if (!read_some(quiet_ms)) return !ended_;
    return !ended_;
  }

  // Milliseconds from now until `text` is in what the program writes from now on; -1 when it
  // did not come within `limit_ms`.
  double wait_for(const std::string& text, int limit_ms = 10000) {
    const double t = now_ms();
    const size_t from = seen_.size();
    while (now_ms() - t < limit_ms) {
      if (seen_.find(text, from) != std::string::npos) return now_ms() - t;
      if (!read_some(static_cast<int>(limit_ms - (now_ms() - t)) + 1) && ended_) return -1;
    }
    return seen_.find(text, from) != std::string::npos ? now_ms() - t : -1;
  }
  // As wait_for, timed from `t0` (a now_ms() taken before the key was sent).
  double sent_and_shown(double t0, const std::string& text, int limit_ms = 10000) {
    return wait_for(text, limit_ms) < 0 ? -1 : now_ms() - t0;
  }

  // Sends `bytes` and reads until nothing came for `quiet_ms`: how many bytes the program wrote.
  size_t answer_bytes(const std::string& bytes, int quiet_ms) {
    const size_t from = seen_.size();
    send(bytes);
    settle(quiet_ms);
    return seen_.size() - from;
  }

  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) != pid_; ++i) {
        read_some(20);
        if (i == 49) {
          kill(pid_, SIGKILL);
          waitpid(pid_, nullptr, 0);
        }
      }
      pid_ = -1;
    }
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  // One read, waiting up to `ms`: false when nothing came.
  bool read_some(int ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buf[65536];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    const size_t before = seen_.size();
    seen_.append(buf, static_cast<size_t>(n));
    // A cursor-position query is answered as a terminal would.
    if (seen_.find("\x1b[6n", before > 3 ? before - 3 : 0) != std::string::npos) send("\x1b[1;1R");
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  std::string seen_;
};
