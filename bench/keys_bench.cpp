// Bytes the terminal gets for one cursor key in the file panels, 80x25, in the brief and the
// full view: qx's frames through its terminal renderer on the headless machine (on a terminal
// without and with the repeat sequence); qx as a process on a pseudo-terminal in its first
// view (brief), and the peer file manager (mc) the same way in the same directory, each key's
// bytes read until the program is quiet. qx/mc compares like with like: qx on its terminal
// where it ran there, else its frames without repeats. Down is the median of 20 keys (a clock
// that turns between keys adds a few bytes to one of them).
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
#include "pty_session.h"
#include "rounds.h"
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
  std::vector<double> downs;
  for (int i = 0; i < kDowns; ++i) downs.push_back(static_cast<double>(qx_key(r, EV_DOWN, "Down")));
  fig.down = spread_of(downs).median;
  fig.end = static_cast<double>(qx_key(r, EV_END, "End"));
  fig.home = static_cast<double>(qx_key(r, EV_HOME, "Home"));
  qx_freeallfiles(1);
  ui_done(-2);
  headless_stop();
  return fig;
}

// A program on a pseudo-terminal: each key's bytes until it is quiet.
Figures pty_figures(const std::vector<std::string>& argv, const std::string& dir,
                    const std::string& home) {
  PtySession s;
  if (!s.start(argv, bench_env(home, dir), dir) || !s.settle(1500)) return {};
  Figures fig;
  std::vector<double> downs;
  for (int i = 0; i < kDowns; ++i) downs.push_back(static_cast<double>(s.answer_bytes("\x1bOB", 300)));
  fig.down = spread_of(downs).median;
  fig.end = static_cast<double>(s.answer_bytes("\x1bOF", 300));
  fig.home = static_cast<double>(s.answer_bytes("\x1bOH", 300));
  return fig;
}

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
  return pty_figures({mc, "-u", "-d"}, dir, home);
}

// In-process without and with repeats, qx on its terminal (-1: not run), mc (-1: none).
void row(const char* what, double q, double qr, double qt, double m) {
  std::printf("%-22s %8.1f %8.1f ", what, q, qr);
  if (qt < 0) std::printf("%8s ", "-");
  else std::printf("%8.1f ", qt);
  const double mine = qt < 0 ? q : qt;
  if (m < 0) std::printf("  peer not installed\n");
  else std::printf("%8.1f %8.2f\n", m, m > 0 ? mine / m : 0.0);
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
  const std::string qx = QX_PROGRAM;
  const std::string qx_home = root + "/qxhome";
  mkdir(qx_home.c_str(), 0755);
  run_on_pty({qx}, bench_env(qx_home, files), files, 25, 80, 1000, "\r\x1b[21~\r");  // settings made
  std::printf("%s\nbytes per key, 80x25         qx  qx, REP   qx pty       mc    qx/mc\n",
              machine_load().c_str());
  for (bool brief : {true, false}) {
    const Figures q = qx_figures(files, brief ? VIEW_BRIEF : VIEW_FULL, false);
    const Figures qr = qx_figures(files, brief ? VIEW_BRIEF : VIEW_FULL, true);
    const Figures qt = brief ? pty_figures({qx}, files, qx_home) : Figures{};
    const Figures m = mc.empty() ? Figures{} : mc_figures(mc, files, home, brief);
    const char* view = brief ? "brief" : "full";
    row((std::string("Down, ") + view + " (median)").c_str(), q.down, qr.down, qt.down, m.down);
    row((std::string("End, ") + view).c_str(), q.end, qr.end, qt.end, m.end);
    row((std::string("Home, ") + view).c_str(), q.home, qr.home, qt.home, m.home);
  }
  remove_bench_dir(root);
}
