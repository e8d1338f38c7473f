// The file panels: how long a large directory takes to read into a panel, next to `ls -f`
// (with a note of the other terminal file managers installed), and what the panels cost on
// the terminal: a whole 80x25 screen, one cursor move, one page down. The read: both sides are
// processes timed from the fork, rounds turn about (median and spread): qx's read in a child
// of the bench that has read no directory (cold tables, the page cache warm for both), to the
// moment the panel holds the directory; `ls -f` started without a shell, its output to
// /dev/null, to its exit. The child then reads the panel again, and both of its own times
// are shown (warm: from its name table).
//
//   build/bench/panels_bench [COUNT...]      (default 1200 100000; 7 rounds each side)
//
// The directories are made under $TMPDIR (else /tmp) and removed afterwards.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_dir.h"
#include "rounds.h"
#include "headless.h"
#include "panels.h"
#include "screen_draw.h"
#include "screen.h"
#include "settings.h"
#include "hooks.h"
#include "term_render.h"

namespace {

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

void read_times(const std::vector<int>& counts, int rounds) {
  std::printf("%s\n%9s %-24s %-24s %7s   %s\n", machine_load().c_str(), "entries", "ls -f",
              "qx read, cold", "qx/ls", "qx in process: cold, warm");
  for (int count : counts) {
    std::string dir = make_bench_dir("qxpanels");
    if (dir.empty()) return;
    fill_bench_dir(dir, count);
    const std::vector<std::string> ls = {"ls", "-f", dir};
    time_program(ls, true);  // the directory in the page cache for everyone
    start_shell(dir);  // no name table yet, in this process or its children
    Panel& p = *active_panel();
    const ColdWarm r = cold_and_warm(ls, rounds, [&p] {
      qx_rereadwindow(p);
      qx_readwindow(p);
      return panel_file_count(p);
    });
    const Spread a = spread_of(r.peer), b = spread_of(r.qx);
    std::printf("%9d %-24s %-24s %7.2f   %s, %s (%.0f entries listed)\n", count,
                spread_text(a).c_str(), spread_text(b).c_str(), b.median / a.median,
                spread_text(spread_of(r.cold)).c_str(), spread_text(spread_of(r.warm)).c_str(),
                r.count);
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
  read_times(counts, 7);
  render_costs();
  return 0;
}
