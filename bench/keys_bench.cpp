// Bytes the terminal gets for one cursor key in the file panels, 80x25, in the brief and the
// full view: qx's frames through its terminal renderer on the headless machine (on a terminal
// without and with the repeat sequence), the peer file manager (mc) on a pseudo-terminal in the
// same directory. qx/mc compares qx without repeats.
//   keys_bench [dump]      (dump: also print qx's bytes for each key)
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench_dir.h"
#include "headless.h"
#include "hooks.h"
#include "input.h"
#include "panel_wiring.h"
#include "panels.h"
#include "pty_run.h"
#include "screen.h"
#include "settings.h"
#include "shell_loop.h"
#include "term_render.h"

namespace {

constexpr int kFiles = 300;
constexpr int kDowns = 20;

struct Figures {
  double down = -1, end = -1, home = -1;
};

bool g_dump = false;

void dump(const char* what, const std::string& s) {
  if (!g_dump) return;
  std::printf("%s (%zu):", what, s.size());
  for (unsigned char c : s) {
    if (c == 0x1b) std::printf("\\e");
    else if (c < 0x20) std::printf("^%c", c + '@');
    else std::printf("%c", c);
  }
  std::printf("\n");
}

// qx: the key goes through the dispatch, then the pass draws what is stale, as the loop does.
size_t qx_key(TermRenderer& r, uint16_t code, const char* what) {
  settings.event.type = EVENT_KEY;
  settings.event.code = code;
  settings.event.kind = KIND_SPECIAL;
  qx_action();
  qx_drawall();
  TermFrame f;
  frame_from_video(f);
  std::string out;
  render_frame(r, f, out);
  dump(what, out);
  return out.size();
}

Figures qx_figures(const std::string& dir, int view, bool rep) {
  ui_done(-2);
  headless_start(25, 50);
  ui_init(0, 0, -2);
  install_shell_hooks();
  install_panel_wiring();
  dos_init_drives("C=" + dir, "", dir);
  settings = SettingsBlock{};
  setup_defaults();
  hl_on_idle([] { hl_key(0x1C0D); });
  for (int n = 1; n <= 2; ++n) panel_set_view_mode(*panel_n(n), view);
  settings.state |= ST_REDRAW_ALL | ST_REREAD | ST_REDRAW_KEYBAR;
  qx_drawall();
  TermRenderer r;
  r.rep = rep;
  TermFrame f;
  frame_from_video(f);
  std::string out;
  render_frame(r, f, out);
  Figures fig;
  size_t sum = 0;
  for (int i = 0; i < kDowns; ++i) sum += qx_key(r, EV_DOWN, "Down");
  fig.down = static_cast<double>(sum) / kDowns;
  fig.end = static_cast<double>(qx_key(r, EV_END, "End"));
  fig.home = static_cast<double>(qx_key(r, EV_HOME, "Home"));
  qx_freeallfiles(1);
  ui_done(-2);
  headless_stop();
  return fig;
}

// The peer on a pseudo-terminal: what it writes after a key until it is quiet.
struct PtySession {
  int master = -1;
  pid_t pid = -1;

  std::string drain(int quiet_ms) {
    std::string got;
    char buf[65536];
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, quiet_ms) <= 0) break;
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
      if (got.find("\x1b[6n") != std::string::npos) (void)!write(master, "\x1b[1;1R", 6);
    }
    return got;
  }
  size_t key(const char* bytes) {
    (void)!write(master, bytes, std::strlen(bytes));
    return drain(300).size();
  }
  ~PtySession() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
  }
};

Figures mc_figures(const std::string& mc, const std::string& dir, const std::string& home,
                   bool brief) {
  mkdir((home + "/.config").c_str(), 0755);
  mkdir((home + "/.config/mc").c_str(), 0755);
  {
    std::ofstream ini(home + "/.config/mc/panels.ini");
    const char* format = brief ? "brief" : "full";
    ini << "[New Left Panel]\nlist_format=" << format << "\n[New Right Panel]\nlist_format="
        << format << "\n";
  }
  PtySession s;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  s.pid = forkpty(&s.master, nullptr, nullptr, &ws);
  if (s.pid < 0) return {};
  if (s.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("TERM", "xterm-256color", 1);
    setenv("SHELL", "/bin/sh", 1);
    execl(mc.c_str(), mc.c_str(), "-u", "-d", static_cast<char*>(nullptr));
    _exit(127);
  }
  s.drain(1500);
  Figures fig;
  size_t sum = 0;
  for (int i = 0; i < kDowns; ++i) sum += s.key("\x1bOB");
  fig.down = static_cast<double>(sum) / kDowns;
  fig.end = static_cast<double>(s.key("\x1bOF"));
  fig.home = static_cast<double>(s.key("\x1bOH"));
  return fig;
}

void row(const char* what, double q, double qr, double m) {
  if (m < 0) std::printf("%-22s %8.1f %8.1f   peer not installed\n", what, q, qr);
  else std::printf("%-22s %8.1f %8.1f %8.1f %8.2f\n", what, q, qr, m, m > 0 ? q / m : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  g_dump = argc > 1 && std::strcmp(argv[1], "dump") == 0;
  const std::string root = make_bench_dir("qx-keys");
  if (root.empty()) return 1;
  const std::string files = root + "/c", home = root + "/home";
  mkdir(files.c_str(), 0755);
  mkdir(home.c_str(), 0755);
  fill_bench_dir(files, kFiles);
  const std::string mc = find_peer("mc");
  std::printf("bytes per key, 80x25         qx  qx, REP       mc    qx/mc\n");
  for (bool brief : {true, false}) {
    const Figures q = qx_figures(files, brief ? VIEW_BRIEF : VIEW_FULL, false);
    const Figures qr = qx_figures(files, brief ? VIEW_BRIEF : VIEW_FULL, true);
    const Figures m = mc.empty() ? Figures{} : mc_figures(mc, files, home, brief);
    const char* view = brief ? "brief" : "full";
    row((std::string("Down, ") + view + " (mean)").c_str(), q.down, qr.down, m.down);
    row((std::string("End, ") + view).c_str(), q.end, qr.end, m.end);
    row((std::string("Home, ") + view).c_str(), q.home, qr.home, m.home);
  }
  remove_bench_dir(root);
}
