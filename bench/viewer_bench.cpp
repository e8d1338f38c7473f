// The viewer (F3 on the file in a panel) beside less and mcview, on a 1 MB and a 100 MB text and
// a 2 GB sparse file, each program on a pseudo-terminal of 80x25 with its keys sent as a
// terminal sends them. Timed from the key (for the peers: from their start) to the moment the
// terminal gets the text the key should bring on screen:
//   first paint  the file's first line;    End  its last line (Ctrl-End, G, End);
//   search       the last line found by a search from the top, beside grep -c on the file;
//   case         the same with Match Upper/Lowercase on (qx only).
//   viewer_bench QX_BINARY [ROUNDS [SPARSE_ROUNDS]]   (default 5 and 1; median and spread)
// The programs take turns, round by round; a missing peer is skipped with one line. qx's
// search is its default, letters in either case, as grep -ci; with Match Upper/Lowercase it
// matches them as typed, as grep -c: each is set beside its peer in the ratios at the end.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench_dir.h"
#include "pty_run.h"

namespace {

constexpr const char* kFirst = "FIRSTLINE";
// The last line is kNeedle kLast: a search for kNeedle marks it, the rest shows it came.
constexpr const char* kNeedle = "LASTLINE_END";
constexpr const char* kLast = "tail-mark";
constexpr double kTimeout = 60000;

// One program on a pseudo-terminal; what it writes is kept since the last mark.
struct Session {
  int master = -1;
  pid_t pid = -1;
  std::string seen;

  bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& cwd) {
    pid = spawn_on_pty(argv, env, cwd, 25, 80, master);
    return pid > 0;
  }
  // Reads until `text` came (ms since `from`, -1 on a timeout) or, with no text, until quiet.
  double wait(const char* text, double from, int quiet_ms = 0) {
    char buf[65536];
    for (;;) {
      if (text && seen.find(text) != std::string::npos) return now_ms() - from;
      pollfd p{master, POLLIN, 0};
      const int r = poll(&p, 1, text ? 1000 : quiet_ms);
      if (r < 0) return -1;
      if (r == 0 && !text) return 0;
      if (text && now_ms() - from > kTimeout) {
        std::fprintf(stderr, "no \"%s\" came; the last bytes:\n%s\n", text,
                     seen.substr(seen.size() > 2000 ? seen.size() - 2000 : 0).c_str());
        return -1;
      }
      if (r == 0) continue;
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) return -1;
      const size_t before = seen.size();
      seen.append(buf, static_cast<size_t>(n));
      if (seen.find("\x1b[6n", before > 3 ? before - 3 : 0) != std::string::npos)
        (void)!write(master, "\x1b[1;1R", 6);
    }
  }
  // Sends `keys` and times until `text` comes.
  double key(const std::string& keys, const char* text) {
    seen.clear();
    const double t = now_ms();
    (void)!write(master, keys.data(), keys.size());
    return wait(text, t);
  }
  void settle() { wait(nullptr, 0, 300), seen.clear(); }
  ~Session() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
  }
};

struct Times {
  std::vector<double> paint, end, search, search_case;
};

// qx views the file with F3, goes to the end, back to the top, searches,
// and leaves the viewer with F10.
// A binary file first shows the box that says so: that is its first paint.
void qx_round(Session& s, Times& t, bool binary) {
  if (binary) {
    t.paint.push_back(s.key("\x1bOR", "Binary file accepted"));
    s.settle();
    s.key("\r", kFirst);
  } else {
    t.paint.push_back(s.key("\x1bOR", kFirst));
  }
  s.settle();
  t.end.push_back(s.key("\x1b[1;5F", kLast));
  s.settle();
  // From the top: F7, then the box's keys; timed from them to the last line.
  auto search = [&s](const std::string& keys) {
    s.key("\x1b[1;5H", kFirst);
    s.settle();
    s.key("\x1b[18~", "Find What");
    s.settle();
    const double ms = s.key(keys, kLast);
    s.settle();
    return ms;
  };
  t.search.push_back(search(std::string(kNeedle) + "\r"));
  // With Match Upper/Lowercase: Tab twice reaches it, Space sets it.
  t.search_case.push_back(search(std::string(kNeedle) + "\t\t \r"));
  s.key("\x1b[21~", nullptr);
  s.settle();
}

// A peer starts for each round: its start is its first paint.
void peer_round(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const std::string& cwd, bool mc, Times& t) {
  {
    Session s;
    const double t0 = now_ms();
    if (!s.start(argv, env, cwd)) return;
    t.paint.push_back(s.wait(kFirst, t0));
    s.settle();
    t.end.push_back(s.key(mc ? "\x1bOF" : "G", kLast));
  }
  Session s;
  if (!s.start(argv, env, cwd)) return;
  s.wait(kFirst, now_ms());
  s.settle();
  if (mc) {
    s.key("\x1b[18~", nullptr);
    s.settle();
    t.search.push_back(s.key(std::string(kNeedle) + "\r", kLast));
  } else {
    t.search.push_back(s.key(std::string("/") + kNeedle + "\r", kLast));
  }
}

double grep_count(const std::string& file, const char* options) {
  const double t = now_ms();
  const std::string line = std::string("grep ") + options + " " + kNeedle + " '" + file + "' >/dev/null";
  if (std::system(line.c_str()) < 0) return -1;
  return now_ms() - t;
}

double median(std::vector<double> v) {
  if (v.empty() || std::find(v.begin(), v.end(), -1.0) != v.end()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string figure(std::vector<double> v) {
  if (median(v) < 0) return "      -      ";
  std::sort(v.begin(), v.end());
  char text[40];
  std::snprintf(text, sizeof text, "%8.1f (%5.1f)", v[v.size() / 2], v.back() - v.front());
  return text;
}

std::string ratio(const std::vector<double>& a, const std::vector<double>& b) {
  const double x = median(a), y = median(b);
  if (x < 0 || y <= 0) return "-";
  char text[24];
  std::snprintf(text, sizeof text, "%.3gx", x / y);
  return text;
}

// The test files, each alone in its directory, so that it is the first entry of qx's panel.
std::string make_text(const std::string& dir, long long bytes) {
  return make_text_file(dir, bytes, kFirst, std::string(kNeedle) + " " + kLast);
}

std::string make_sparse(const std::string& dir, long long bytes) {
  mkdir(dir.c_str(), 0755);
  const std::string path = dir + "/file.bin";
  {
    std::ofstream out(path, std::ios::binary);
    out << kFirst << "\n";
  }
  // The tail starts a 64-byte row of a binary view.
  if (truncate(path.c_str(), bytes - 128) != 0) return "";
  std::ofstream out(path, std::ios::binary | std::ios::app);
  const std::string tail = std::string(kNeedle) + ' ' + kLast;
  out << tail << std::string(127 - tail.size(), '.') << "\n";
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s QX_BINARY [ROUNDS]\n", argv[0]);
    return 2;
  }
  char qx[PATH_MAX];
  if (!realpath(argv[1], qx)) {
    std::perror(argv[1]);
    return 2;
  }
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  // The peers take a minute each to give up on the sparse file's search.
  const int sparse_rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  const std::string root = make_bench_dir("qx-viewer");
  if (root.empty()) return 1;
  const std::string home = root + "/home";
  mkdir(home.c_str(), 0755);
  const std::string less = find_peer("less"), mcview = find_peer("mcview");
  if (less.empty()) std::printf("less: not installed, skipped\n");
  if (mcview.empty()) std::printf("mcview: not installed, skipped\n");
  struct File {
    const char* name;
    std::string path;
    bool binary;
  };
  const File files[] = {{"1 MB text", make_text(root + "/a", 1000000), false},
                        {"100 MB text", make_text(root + "/b", 100000000), false},
                        {"2 GB sparse", make_sparse(root + "/c", 2000000000), true}};
  std::printf("ms from the key to the screen, 80x25, median (spread) of %d rounds (sparse file: %d)\n",
              rounds, sparse_rounds);
  std::printf("%-12s %-8s %-15s %-15s %-15s %-15s\n", "file", "program", "first paint", "End", "search", "case");
  for (const File& f : files) {
    const std::string dir = f.path.substr(0, f.path.rfind('/'));
    const std::vector<std::string> env = {"HOME=" + home, "QX=" + home, "QXDRIVES=C=" + dir,
                                          "TERM=xterm-256color", "SHELL=/bin/sh", "LESS=",
                                          "LESSOPEN=", "XDG_CONFIG_HOME=" + home + "/.config",
                                          "XDG_CACHE_HOME=" + home + "/.cache",
                                          "XDG_DATA_HOME=" + home + "/.local"};
    std::map<std::string, Times> times;
    std::vector<double> grep, grep_i;
    for (int r = 0; r < (f.binary ? sparse_rounds : rounds); ++r) {
      {
        // A qx of its own each round, so that its screen blanker never takes the first key.
        Session q;
        if (q.start({qx}, env, dir)) {
          q.wait(nullptr, 0, 500);  // shorter than a tick of its clock
          q.seen.clear();
          qx_round(q, times["qx"], f.binary);
        }
      }
      if (!less.empty()) peer_round({less, "-f", f.path}, env, dir, false, times["less"]);
      if (!mcview.empty()) peer_round({mcview, "-u", "-d", f.path}, env, dir, true, times["mcview"]);
      grep.push_back(grep_count(f.path, "-c -a"));
      grep_i.push_back(grep_count(f.path, "-c -a -i"));
    }
    for (auto& [name, t] : times)
      std::printf("%-12s %-8s %s %s %s %s\n", f.name, name.c_str(), figure(t.paint).c_str(),
                  figure(t.end).c_str(), figure(t.search).c_str(),
                  t.search_case.empty() ? "" : figure(t.search_case).c_str());
    std::printf("%-12s %-8s %15s %15s %15s %s\n", f.name, "grep -c", "", "", "", figure(grep).c_str());
    std::printf("%-12s %-8s %15s %15s %s\n", f.name, "grep -ci", "", "", figure(grep_i).c_str());
    const Times& q = times["qx"];
    std::printf("%-12s qx search %s of grep -ci, with Match Upper/Lowercase %s of grep -c\n", f.name,
                ratio(q.search, grep_i).c_str(), ratio(q.search_case, grep).c_str());
  }
  remove_bench_dir(root);
}
