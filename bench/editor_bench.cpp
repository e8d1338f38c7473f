// The built-in editor beside cp: loading and first painting about the largest text its store
// holds (60-character lines, about 3.6 MB), and saving it, against cp of the same file.
//
//   build/bench/editor_bench [LINES]      (default 58000 lines)
//
// Each side runs eleven times, turn about; the best time counts.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_dir.h"
#include "dos.h"
#include "editor.h"
#include "headless.h"
#include "screen.h"

namespace {

constexpr int kRuns = 11;

double run_cp(const std::string& from, const std::string& to) {
  const double t = now_ms();
  if (std::system(("cp '" + from + "' '" + to + "'").c_str()) != 0) return -1;
  return now_ms() - t;
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::atoi(argv[1]) : 58000;
  const std::string dir = make_bench_dir("qxedit");
  if (dir.empty()) return 1;
  {
    std::ofstream out(dir + "/text.txt", std::ios::binary);
    for (int i = 0; i < lines; ++i) {
      std::string line(60, static_cast<char>('a' + i % 26));
      const std::string number = std::to_string(i);
      line.replace(0, number.size(), number);
      line[number.size()] = ' ';
      out << line << "\r\n";
    }
  }
  headless_start(25, 50);
  ui_init(0, 0, -2);
  dos_init_drives("C=" + dir, "", dir);
  hl_on_idle([] { hl_key(0x4400); });  // F10 ends each call as soon as the text is shown

  WindowSpec win{};
  win.frame_style = FRAME_SINGLE;
  win.body_bg = 1, win.body_fg = 15, win.frame_bg = 1, win.frame_fg = 11;
  win.top = 2, win.left = 1, win.bottom = 24, win.right = 80;
  double best_load = 1e30, best_save = 1e30, best_cp = 1e30;
  for (int run = 0; run < kRuns; ++run) {
    EditContext ctx{};
    ctx.window = &win;
    ctx.file_name = "C:\\text.txt";
    ctx.command = EC_NO_SAVE_SCREEN | EC_LOAD;
    EventRecord ev{};
    double t = now_ms();
    const int r = editor_run(&ctx, &ev);
    const double load = now_ms() - t;
    if (r != ED_KEY) {
      std::fprintf(stderr, "load failed: %d (the store holds fewer lines)\n", r);
      return 1;
    }
    ctx.file_name = "C:\\copy.txt";
    ctx.save_mode = SAVE_CREATE;
    ctx.command = EC_NO_SAVE_SCREEN | EC_SAVE | EC_END;
    t = now_ms();
    if (editor_run(&ctx, &ev) != ED_DONE) {
      std::fprintf(stderr, "save failed\n");
      return 1;
    }
    const double save = now_ms() - t;
    const double cp = run_cp(dir + "/text.txt", dir + "/cp.txt");
    best_load = std::min(best_load, load);
    best_save = std::min(best_save, save);
    best_cp = std::min(best_cp, cp);
  }
  const bool same = std::system(("cmp -s '" + dir + "/text.txt' '" + dir + "/copy.txt'").c_str()) == 0;
  std::printf("%d lines, %ld bytes\n", lines, static_cast<long>(60 + 2) * lines);
  std::printf("load and first paint %8.2f ms\n", best_load);
  std::printf("save                 %8.2f ms\n", best_save);
  std::printf("cp                   %8.2f ms\n", best_cp);
  std::printf("load + save = %.2f x cp (target: at most 3)%s\n", (best_load + best_save) / best_cp,
              same ? "" : "   THE SAVED FILE DIFFERS");
  ui_done(-2);
  headless_stop();
  remove_bench_dir(dir);
  return same ? 0 : 1;
}
