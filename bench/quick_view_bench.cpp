// The quick view. First what a user sees: the time from the key that moves the cursor onto a
// file to that file's text on the terminal, qx and the peer file manager (mc, skipped when it
// is not installed) each a process on its own pseudo-terminal, their keys taken turn about
// (target: under 5 ms). Then the CPU time of the view's first paint in process, for an empty
// file, a small text and sparse files of 1 GiB and 16 GiB: the view reads only what it shows,
// so the time should not follow the file's size.
//
//   build/bench/quick_view_bench [RUNS]      (default 50; medians with the spread)
//
// The files are made under $TMPDIR (else /tmp) and removed afterwards.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "bench_dir.h"
#include "pty_run.h"
#include "pty_session.h"
#include "rounds.h"
#include "headless.h"
#include "hooks.h"
#include "panels.h"
#include "screen_draw.h"
#include "quick.h"
#include "screen.h"
#include "settings.h"

namespace {

double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void make_file(const std::string& path, off_t size, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  if (!text.empty() && write(fd, text.data(), text.size()) < 0) std::perror("write");
  if (size && ftruncate(fd, size) != 0) std::perror("ftruncate");
  close(fd);
}

// Texts of two files that share no character at any place, so each shows whole on a change.
const char* const kTexts[] = {"ABCDEFGHIJKLMNOP", "qrstuvwxyz012345"};

// A program with its quick view open on the first of the two files.
struct Viewer {
  const char* name;
  PtySession pty;
  std::vector<double> ms;
  bool on = false;
};

// One key onto the other file, timed to its text on the terminal.
void step(Viewer& v, int round) {
  if (!v.on) return;
  const bool down = round % 2 == 0;
  const double t0 = now_ms();
  v.pty.send(down ? "\x1bOB" : "\x1bOA");  // as a terminal in application cursor mode sends them
  const double ms = v.pty.sent_and_shown(t0, kTexts[down ? 1 : 0], 3000);
  if (ms < 0) {
    std::printf("  %s: the text did not show; left out\n", v.name);
    v.on = false;
    return;
  }
  v.ms.push_back(ms);
  v.pty.settle(30);
}

void key_to_screen(int runs) {
  const std::string root = make_bench_dir("qx-quick-keys");
  const std::string files = root + "/c", home = root + "/home";
  mkdir(files.c_str(), 0755);
  mkdir(home.c_str(), 0755);
  make_file(files + "/a.txt", 0, std::string(kTexts[0]) + "\n");
  make_file(files + "/b.txt", 0, std::string(kTexts[1]) + "\n");
  const std::vector<std::string> env = bench_env(home, files);
  run_on_pty({QX_PROGRAM}, env, files, 25, 80, 1000, "\r\x1b[21~\r");  // first start: settings made
  Viewer qx{"qx", {}, {}, false}, mc{"mc", {}, {}, false};
  qx.on = qx.pty.start({QX_PROGRAM}, env, files) && qx.pty.settle(500);
  qx.pty.send("\x11");  // Ctrl-Q
  qx.on = qx.on && qx.pty.wait_for(kTexts[0], 5000) >= 0 && qx.pty.settle(300);
  const std::string peer = find_peer("mc");
  if (peer.empty()) {
    std::printf("  mc is not installed: qx alone\n");
  } else {
    mc.on = mc.pty.start({peer, "-u", "-d"}, env, files) && mc.pty.settle(500);
    mc.pty.send("\x1bOB");  // from .. onto a.txt
    mc.pty.settle(200);
    mc.pty.send("\x18q");   // Ctrl-X q
    mc.on = mc.on && mc.pty.wait_for(kTexts[0], 5000) >= 0 && mc.pty.settle(300);
  }
  for (int r = 0; r < runs; ++r) {
    Viewer& first = r % 2 ? mc : qx;
    step(first, r);
    step(&first == &qx ? mc : qx, r);
  }
  const Spread q = spread_of(qx.ms), m = spread_of(mc.ms);
  std::printf("key to screen, %d keys each, %s:\n  qx %s", runs, machine_load().c_str(),
              spread_text(q).c_str());
  if (!mc.ms.empty()) std::printf("   mc %s   qx/mc %.2f", spread_text(m).c_str(), q.median / m.median);
  std::printf("\n");
  qx.pty.stop();
  mc.pty.stop();
  remove_bench_dir(root);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  key_to_screen(runs);
  const std::string dir = make_bench_dir("qx-quick-view");
  if (dir.empty()) return 1;
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "A line of text, number " + std::to_string(i) + "\r\n";
  const struct {
    const char* name;
    off_t size;
    std::string text;
  } files[] = {
      {"empty.txt", 0, ""},
      {"text.txt", 0, text},
      {"huge1g.bin", off_t{1} << 30, ""},
      {"huge16g.bin", off_t{1} << 34, ""},
  };
  for (const auto& f : files) make_file(dir + "/" + f.name, f.size, f.text);

  headless_start(25, 50);
  ui_init(0, 0, -2);
  install_shell_hooks();
  dos_init_drives("C=" + dir, "", dir);
  settings = SettingsBlock{};
  setup_defaults();
  settings.state |= ST_REDRAW_ALL | ST_REREAD;
  qx_drawall();
  Panel& files_panel = *panel_n(1);
  panel_other_view(VIEW_QUICK);
  Panel& view = *panel_n(2);
  qx_drawall();

  std::printf("quick view first paint, CPU ms over %d runs (best / median):\n", runs);
  for (const auto& f : files) {
    int index = -1;
    for (int i = 0; i < panel_file_count(files_panel); ++i)
      if (std::string(panel_files(files_panel)[i].name) == f.name) index = i;
    if (index < 0) {
      std::printf("  %-12s not listed\n", f.name);
      continue;
    }
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
      // Another file first, so each paint is a first one.
      panel_set_current(files_panel, index == 0 ? 1 : 0);
      quick_view(view, true);
      panel_set_current(files_panel, index);
      const double t = cpu_ms();
      quick_view(view, true);
      times.push_back(cpu_ms() - t);
    }
    std::sort(times.begin(), times.end());
    std::printf("  %-12s %14lld bytes  %7.3f / %7.3f\n", f.name,
                static_cast<long long>(f.size ? f.size : f.text.size()), times.front(),
                times[times.size() / 2]);
  }
  ui_done(-2);
  headless_stop();
  remove_bench_dir(dir);
  return 0;
}
