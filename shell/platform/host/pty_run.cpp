// Commands on a pseudo-terminal, relayed to the real terminal and into the user's screen.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include "cp866.h"
#include "dos.h"
#include "end_signal.h"
#include "host_command.h"
#include "pc.h"


namespace {

bool terminal_size(int in_fd, int out_fd, winsize& ws) {
  for (int fd : {out_fd, in_fd})
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) return true;
  return false;
}

void write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t k = write(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return;  // the terminal went away: the command's output goes nowhere
    p += k;
    n -= static_cast<size_t>(k);
  }
}

// The descriptor a command's shell reports its last directory on.
constexpr int kCwdFd = 9;

// Forks the program on a new pseudo-terminal, with cwd_fd (when not -1) as its descriptor 9.
// Returns the master side, -1 when it could not be started (the exec failure comes back
// through a pipe).
int spawn(const std::string& file, const std::vector<std::string>& args, const std::string& cwd,
          const winsize& ws, int cwd_fd, pid_t& pid) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int master, slave;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return -1;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    close(master);
    close(slave);
    return -1;
  }
  pid = fork();
  if (pid == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    // Both out of the way first, so that neither lands on the other's place.
    int w = fcntl(report[1], F_DUPFD_CLOEXEC, 16);
    int c = cwd_fd < 0 ? -1 : fcntl(cwd_fd, F_DUPFD, 16);
    dup3(w, 3, O_CLOEXEC);
    w = 3;
    if (c >= 0) dup2(c, kCwdFd);
    for (int fd = 4; fd < 16; ++fd)
      if (fd != kCwdFd || c < 0) close(fd);
    closefrom(16);
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(cwd.c_str()) != 0) {
      // The directory went away: the command runs where the shell is.
    }
    execv(file.c_str(), argv.data());
    int err = errno;
    if (write(w, &err, sizeof err) < 0) _exit(127);
    _exit(127);
  }
  close(slave);
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    close(master);
    return -1;
  }
  int err;
  ssize_t n;
  do n = read(report[0], &err, sizeof err);
  while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n == sizeof err) {
    waitpid(pid, nullptr, 0);
    close(master);
    return -1;
  }
  return master;
}

uint64_t monotonic_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

// Ends a command whose terminal went away, or whose shell was told to end: a hang-up first
// (what a terminal's end means to it), then a request to terminate, then a kill.
class Ending {
 public:
  explicit Ending(pid_t pid) : pid_(pid) {}
  bool started() const { return stage_ > 0; }
  // Called on every turn of the relay once the end has begun.
  void step() {
    static constexpr int kSignals[] = {SIGHUP, SIGTERM, SIGKILL};
    constexpr uint64_t kGraceMs = 500;
    const uint64_t now = monotonic_ms();
    if (stage_ > 0 && (stage_ >= 3 || now - since_ < kGraceMs)) return;
    kill(-pid_, kSignals[stage_]);
    kill(-pid_, SIGCONT);  // a stopped command could not take the signal
    ++stage_;
    since_ = now;
  }

 private:
  pid_t pid_;
  int stage_ = 0;
  uint64_t since_ = 0;
};

// Relays until the program has ended and its output is drained; returns its wait status.
int relay(pid_t pid, int master, int in_fd, int out_fd) {
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  winsize last = {};
  terminal_size(in_fd, out_fd, last);
  std::string to_child;  // typed input the command has not taken yet
  bool exited = false, master_open = true, in_open = true;
  // Only a terminal's end of input means that it went away; a pipe's means no more input.
  const bool in_tty = isatty(in_fd);
  Ending ending(pid);
  // Readable when the command ends: the relay sleeps until output, input or the end, looking
  // once a second for a command that stopped itself. Without it (an old kernel) the relay
  // looks for the end twenty times a second.
  const int exit_fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  int status = 0;
  char buf[4096];
  for (;;) {
    if (!exited && (ending.started() || end_signal() || (in_tty && !in_open))) {
      if (!end_signal()) end_signal_note(SIGHUP);
      ending.step();
    }
    // A resize is passed on before the input that follows it.
    winsize ws;
    if (terminal_size(in_fd, out_fd, ws) &&
        (ws.ws_row != last.ws_row || ws.ws_col != last.ws_col)) {
      ioctl(master, TIOCSWINSZ, &ws);
      user_screen_resize(ws.ws_row, ws.ws_col);
      last = ws;
    }
    if (!exited) {
      pid_t r = waitpid(pid, &status, WNOHANG | WUNTRACED);
      if (r == pid && WIFSTOPPED(status))
        kill(-pid, SIGCONT);  // nothing could bring a stopped command back: it goes on
      else if (r == pid || (r < 0 && errno == ECHILD))
        exited = true;
    }
    pollfd fds[3] = {{master, static_cast<short>(POLLIN | (to_child.empty() ? 0 : POLLOUT)), 0},
                     {in_fd, POLLIN, 0},
                     {exited ? -1 : exit_fd, POLLIN, 0}};
    if (!master_open) fds[0].fd = -1;
    if (!in_open || exited || to_child.size() > 65536) fds[1].fd = -1;
    int n = poll(fds, 3, exited ? 0 : ending.started() ? 10 : exit_fd >= 0 ? 1000 : 50);
    if (n < 0 && errno != EINTR) break;
    bool output = false;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t k = read(master, buf, sizeof buf);
      if (k > 0) {
        write_all(out_fd, buf, static_cast<size_t>(k));
        user_screen_feed(std::string_view(buf, static_cast<size_t>(k)));
        output = true;
      } else if (k == 0 || (errno != EAGAIN && errno != EINTR)) {
        master_open = false;  // every holder of the terminal closed it
      }
    }
    if (master_open && !to_child.empty() && (fds[0].revents & POLLOUT)) {
      ssize_t k = write(master, to_child.data(), to_child.size());
      if (k > 0) to_child.erase(0, static_cast<size_t>(k));
    }
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t k = read(in_fd, buf, sizeof buf);
      if (k > 0)
        to_child.append(buf, static_cast<size_t>(k));
      else if (k == 0 || (errno != EAGAIN && errno != EINTR))
        in_open = false;
    }
    if (exited && (!output || !master_open || ending.started())) break;
  }
  close(master);
  if (exit_fd >= 0) close(exit_fd);
  return status;
}

int run_on_pty(const std::string& file, const std::vector<std::string>& argv, int in_fd,
               int out_fd, int cwd_fd = -1) {
  std::string cwd;
  if (dos_host_cwd(cwd) != 0) cwd.assign(1, '/');
  winsize ws = {25, 80, 0, 0};
  terminal_size(in_fd, out_fd, ws);
  user_screen_resize(ws.ws_row, ws.ws_col);
  pc_suspend();
  pid_t pid;
  int master = spawn(file, argv, cwd, ws, cwd_fd, pid);
  int status = master < 0 ? -1 : relay(pid, master, in_fd, out_fd);
  pc_resume();
  if (master < 0) return -1;
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

std::string shell_program() {
  const char* sh = std::getenv("SHELL");
  if (sh && sh[0] == '/' && access(sh, X_OK) == 0) return sh;
  return "/bin/sh";
}

// What the shell is told before the command so that it writes its last directory on
// descriptor 9 however it ends: after the last command, at `exit`, or on Ctrl-C (bash runs its
// exit trap on a signal; dash and its kin only for a signal they catch). "" for a shell of
// another syntax: its directory is not followed.
std::string_view cwd_report_prefix(std::string_view shell) {
  const std::string_view name = shell.substr(shell.rfind('/') + 1);
  if (name == "bash") return "trap 'pwd -P >&9' EXIT\n";
  if (name == "fish") return "function __qx_cwd --on-event fish_exit; builtin pwd -P >&9; end\n";
  static constexpr std::string_view kPosix[] = {"sh",  "dash", "ash",  "ksh", "mksh",
                                                "zsh", "yash", "lksh", "posh", "busybox"};
  for (std::string_view p : kPosix)
    if (name == p) return "trap 'pwd -P >&9' EXIT\ntrap 'exit 130' INT\n";
  return "";
}

// "X:" alone selects a mapped drive, as the DOS interpreter did; no host shell knows it.
bool drive_change(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  if (line.size() != 2 || line[1] != ':') return false;
  const char l = static_cast<char>(line[0] & ~0x20);
  if (l < 'A' || l > 'Z' || !dos_drive_exists(l - 'A')) return false;
  dos_set_drive(l - 'A');
  return true;
}

// The directory the shell wrote on its report descriptor, without the line end.
std::string reported_dir(int fd) {
  std::string out;
  char buf[4096];
  for (off_t at = 0;;) {
    ssize_t n = pread(fd, buf, sizeof buf, at);
    if (n <= 0 || out.size() > 65536) break;
    out.append(buf, static_cast<size_t>(n));
    at += n;
  }
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace

int run_command(std::string_view line, int in_fd, int out_fd) {
  if (drive_change(line)) return 0;
  std::string sh = shell_program();
  const std::string_view prefix = cwd_report_prefix(sh);
  const int cwd_fd = prefix.empty() ? -1 : memfd_create("qx-cwd", MFD_CLOEXEC);
  std::string text = host_command_line(line);
  if (cwd_fd >= 0) text.insert(0, prefix);
  int status = run_on_pty(sh, {sh, "-c", text}, in_fd, out_fd, cwd_fd);
  if (cwd_fd >= 0) {
    // The shell's last directory becomes the current one, as a DOS `cd` changed the system's.
    const std::string dir = reported_dir(cwd_fd);
    close(cwd_fd);
    if (!dir.empty()) dos_follow_host_dir(dir);
  }
  return status;
}

int run_program(const std::string& path, std::span<const std::string> argv, int in_fd, int out_fd) {
  std::vector<std::string> args(argv.begin(), argv.end());
  if (args.empty()) args.push_back(path);
  return run_on_pty(path, args, in_fd, out_fd) < 0 ? -1 : 0;
}

int run_direct_host(std::string_view program, std::span<const std::string> args, int in_fd,
                    int out_fd) {
  std::string path;
  if (dos_host_path(program, path) != 0 || dos_get_attr(program) < 0) return -1;
  std::vector<std::string> argv = {path};
  for (auto& a : args) {
    std::string host;
    argv.push_back(dos_get_attr(a) >= 0 && dos_host_path(a, host) == 0 ? host : cp866_to_utf8(a));
  }
  return run_program(path, argv, in_fd, out_fd);
}
