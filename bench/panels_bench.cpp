// The file panels: how long a large directory takes to read into a panel, next to `ls -f`
// (with a note of the other terminal file managers installed), and what the panels cost on
// the terminal: a whole 80x25 screen, one cursor move, one page down.
//
//   build/bench/panels_bench [COUNT...]      (default 1200 100000)
//
// The directories are made under $TMPDIR (else /tmp) and removed afterwards.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_dir.h"
#include "headless.h"
#include "panels.h"
#include "screen_draw.h"
#include "screen.h"
#include "settings.h"
#include "hooks.h"
#include "term_render.h"

namespace {

double run_ms(const std::string& cmd) {
  double t = now_ms();
  if (std::system(cmd.c_str()) != 0) return -1;
  return now_ms() - t;
}

// A started shell on the headless machine with drive C on `dir`.
void start_shell(const std::string& dir) {
  ui_done(-2);
  headless_start(25, 50);
  ui_init(0, 0, -2);
  install_shell_hooks();
  dos_init_drives("C=" + dir, "", dir);
  settings = SettingsBlock{};
  setup_defaults();
  hl_on_idle([] { hl_key(0x1C0D); });  // Enter for the message about the limit
}

// Other terminal file managers have no batch listing to time: their presence is noted.
void other_managers() {
  std::string found;
  for (const char* name : {"mc", "vifm", "nnn", "ranger", "lf"})
    if (std::system(("command -v " + std::string(name) + " > /dev/null 2>&1").c_str()) == 0)
      found += std::string(found.empty() ? "" : ", ") + name;
  std::printf("other terminal file managers installed: %s\n", found.empty() ? "none" : found.c_str());
}

void read_times(const std::vector<int>& counts) {
  std::printf("%9s %10s %12s %12s %9s\n", "entries", "ls -f ms", "read cold ms", "read warm ms",
              "cold/ls");
  for (int count : counts) {
    std::string dir = make_bench_dir("qxpanels");
    if (dir.empty()) return;
    fill_bench_dir(dir, count);
    const std::string ls = "ls -f '" + dir + "' > /dev/null";
    run_ms(ls);  // the directory in the page cache for everyone
    const double ls_ms = run_ms(ls);
    start_shell(dir);  // no name table yet
    Panel& p = *active_panel();
    double t = now_ms();
    qx_rereadwindow(p);
    qx_readwindow(p);
    const double cold = now_ms() - t;
    t = now_ms();
    qx_rereadwindow(p);
    qx_readwindow(p);
    const double warm = now_ms() - t;
    std::printf("%9d %10.1f %12.1f %12.1f %9.1f   (%d entries listed)\n", count, ls_ms, cold,
                warm, cold / ls_ms, panel_file_count(p));
    qx_freeallfiles(1);
    remove_bench_dir(dir);
  }
}

size_t frame_bytes(TermRenderer& r) {
  TermFrame f;
  frame_from_video(f);
  std::string out;
  render_frame(r, f, out);
  return out.size();
}

void render_costs() {
  std::string dir = make_bench_dir("qxpanels");
  if (dir.empty()) return;
  fill_bench_dir(dir, 300);
  start_shell(dir);
  std::printf("\n%-10s %14s %14s %14s\n", "view", "whole screen", "cursor down", "page down");
  for (int view : {VIEW_BRIEF, VIEW_FULL}) {
    Panel& p = *active_panel();
    panel_set_view_mode(p, view);
    settings.state |= ST_REDRAW_ALL | ST_REREAD | ST_REDRAW_KEYBAR;
    qx_drawall();
    TermRenderer whole;
    const size_t screen = frame_bytes(whole);
    // Down: the new current entry, then the two lines, as the cursor keys do.
    const int from = panel_current(p);
    panel_set_current(p, from + 1);
    panel_draw_entry(p, from);
    panel_draw_entry(p, from + 1);
    const size_t down = frame_bytes(whole);
    // PgDn: the view starts just below the page.
    const int next = panel_first_shown(p) + p.visible_count;
    panel_set_first_shown(p, next);
    panel_set_current(p, next);
    p.flags |= PF_REDRAW;
    qx_drawall();
    const size_t page = frame_bytes(whole);
    std::printf("%-10s %8zu bytes %8zu bytes %8zu bytes\n", view == VIEW_BRIEF ? "brief" : "full",
                screen, down, page);
  }
  qx_freeallfiles(1);
  ui_done(-2);
  headless_stop();
  remove_bench_dir(dir);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {1200, 100000};
  other_managers();
  read_times(counts);
  render_costs();
  return 0;
}
