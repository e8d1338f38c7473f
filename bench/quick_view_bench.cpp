// The quick view's first paint: CPU time to draw the start of a file into the panel, for an
// empty file, a small text, and sparse files of 1 GiB and 16 GiB. The view reads only what it
// shows, so the time should not follow the file's size (target: under 5 ms each).
//
//   build/bench/quick_view_bench [RUNS]      (default 50; the best and the median are shown)
//
// The files are made under $TMPDIR (else /tmp) and removed afterwards.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "bench_dir.h"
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

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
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
