// Runs a full-screen program on a pseudo-terminal of a given size and records what it writes
// until it falls silent: the bytes of its first paint and the time its last byte came.
#pragma once
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_dir.h"

struct PtyRun {
  bool started = false;
  std::string output;
  double last_byte_ms = 0;  // after the start
  long peak_kib = -1;       // the program's peak resident memory at the end of its paint
};

// The peak resident memory of a process (VmHWM), -1 when it cannot be read.
inline long peak_memory_kib(pid_t pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!f) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  std::fclose(f);
  return kib;
}

// Starts `argv` in `cwd` with `env` (NAME=value) added on a new pseudo-terminal of the given
// size: its process id (-1 when it could not start), the terminal's side in `master`.
inline pid_t spawn_on_pty(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                          const std::string& cwd, int rows, int cols, int& master) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// What qx (and a peer) needs to run as a user would in a temporary home, drive C: on `files`.
inline std::vector<std::string> bench_env(const std::string& home, const std::string& files) {
  return {"HOME=" + home, "QX=" + home, "QXDRIVES=C=" + files, "TERM=xterm-256color",
          "SHELL=/bin/sh", "XDG_CONFIG_HOME=" + home + "/.config",
          "XDG_CACHE_HOME=" + home + "/.cache", "XDG_DATA_HOME=" + home + "/.local"};
}

// `argv` runs in `cwd` with `env` (NAME=value) added. The first paint ends when nothing came for
// `quiet_ms`. A cursor-position query is answered as a terminal would answer it, so no program
// waits for a reply that never comes. `keys` are sent after the paint (a way out); the child is
// then ended with SIGTERM.
inline PtyRun run_on_pty(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& cwd, int rows, int cols, int quiet_ms = 1000,
                         const std::string& keys = "") {
  PtyRun run;
  int master = -1;
  const double start = now_ms();
  pid_t pid = spawn_on_pty(argv, env, cwd, rows, cols, master);
  if (pid < 0) return run;
  run.started = true;
  char buf[65536];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    const int r = poll(&p, 1, run.output.empty() ? 30000 : quiet_ms);
    if (r <= 0) break;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    run.last_byte_ms = now_ms() - start;
    const size_t before = run.output.size();
    run.output.append(buf, static_cast<size_t>(n));
    if (run.output.find("\x1b[6n", before > 3 ? before - 3 : 0) != std::string::npos) {
      static constexpr char kReply[] = "\x1b[1;1R";
      (void)!write(master, kReply, sizeof kReply - 1);
    }
  }
  run.peak_kib = peak_memory_kib(pid);
  if (!keys.empty()) {
    (void)!write(master, keys.data(), keys.size());
    for (int i = 0; i < 30; ++i) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 100) > 0 && read(master, buf, sizeof buf) <= 0) break;
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        pid = -1;
        break;
      }
    }
  }
  if (pid > 0) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 20) > 0 && read(master, buf, sizeof buf) <= 0) break;
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        pid = -1;
        break;
      }
    }
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  close(master);
  return run;
}

// The peer file manager, or "" when it is not installed.
inline std::string find_peer(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t at = 0;
  while (at <= dirs.size()) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(at, end - at) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return "";
}
