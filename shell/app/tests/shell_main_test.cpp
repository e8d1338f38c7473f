// The shell's passes on the headless machine: greeting and banner, the about box, queued
// commands echoed and run through a pseudo-terminal, hand-over mode.
#include "shell_main.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "commands.h"
#include "dos.h"
#include "handover.h"
#include "hooks.h"
#include "headless.h"
#include "host_command.h"
#include "input.h"
#include "panel_hooks.h"
#include "pc.h"
#include "screen.h"
#include "settings.h"
#include "ui_hooks.h"

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kF10 = 0x4400, kEnter = 0x1C0D;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qx-shell-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "c");
    setenv("QX", (dir / "home").c_str(), 1);
    setenv("QXDRIVES", ("C=" + (dir / "c").string()).c_str(), 1);
    setenv("SHELL", "/bin/sh", 1);
    std::memset(&settings, 0, sizeof settings);
    headless_start(25, 25);  // an 80x25 terminal: the original screen
    user_screen_feed("\x1b" "c");
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    qx_set_command_terminal(slave, slave);
    drain = std::thread([this] {
      char buf[512];
      while (!stop) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 20) > 0 && read(master, buf, sizeof buf) <= 0) break;
      }
    });
    hl_on_idle([this] {
      if (steps.empty()) return;
      if (steps.front()()) steps.pop_front();
    });
  }
  void TearDown() override {
    stop = true;
    drain.join();
    close(master);
    close(slave);
    qx_set_command_terminal(0, 1);
    ui_done(-2);
    headless_stop();
    fs::remove_all(dir);
  }
  // The user's screen row as text, trailing blanks removed.
  static std::string console_row(int row) { return hl_row(row); }
  // A step of the script; it stays until it says it is done.
  void step(std::function<void()> f) {
    steps.push_back([f] {
      f();
      return true;
    });
  }
  void quit() {
    step([] { hl_key(kF10); });
    step([] { hl_key(kEnter); });
  }
  using Screen = std::vector<uint16_t>;
  // The screen's cells, character and attribute, with the clock's corner left out.
  static Screen shot() {
    Screen s;
    for (int r = 1; r <= pc_rows(); ++r)
      for (int c = 1; c <= pc_cols(); ++c)
        s.push_back(r == 1 && c > pc_cols() - 6 ? 0 : hl_char(r, c) << 8 | hl_attr(r, c));
    return s;
  }
  // The next run starts on a display of that size, with the settings block cleared.
  void display(int rows, int cols) {
    ui_done(-2);
    headless_start(rows, rows, true, cols);
    hl_on_idle([this] {
      if (!steps.empty() && steps.front()()) steps.pop_front();
    });
    std::memset(&settings, 0, sizeof settings);
  }
  uint32_t ini_options() {
    std::ifstream f(dir / "home" / "QX.INI", std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(f)), {});
    uint32_t o = 0;
    if (s.size() >= 20 + 0x10) std::memcpy(&o, s.data() + 20 + 0x0C, 4);
    return o;
  }

  fs::path dir;
  int master = -1, slave = -1;
  std::atomic<bool> stop{false};
  std::thread drain;
  std::deque<std::function<bool()>> steps;
};

char* arg(const char* s) { return const_cast<char*>(s); }

}  // namespace

TEST_F(ShellTest, FirstStartGreetsAndShowsTheAboutBoxOnce) {
  bool about_seen = false;
  step([&] {
    for (int r = 1; r <= 25; ++r)
      if (console_row(r).find("The QUILLFEN Commander,  Version 3.0") != std::string::npos)
        about_seen = true;
  });
  quit();
  char* argv[] = {arg("qx")};
  EXPECT_EQ(qx_run(1, argv), 0);
  EXPECT_FALSE(about_seen);  // it was gone before the first wait
  // The cursor stood in column 1: one line break, then the banner.
  EXPECT_EQ(console_row(1), "");
  EXPECT_EQ(console_row(2).rfind("The Quillfen Commander  Version 3.0", 0), 0u);
  for (int c = 5; c < 23; ++c) EXPECT_EQ(hl_attr(2, c), 0x4E) << c;
  EXPECT_NE(hl_attr(2, 4), 0x4E);
  EXPECT_EQ(ini_options(), 0x802057Bu);
  EXPECT_EQ(fs::file_size(dir / "home" / "QX.INI"), 5144u);
}

TEST_F(ShellTest, EveryHookIsFilledAfterStartUp) {
  settings_hooks = SettingsHooks{};
  ui_hooks = UiHooks{};
  panel_hooks = PanelHooks{};
  command_hooks = CommandHooks{};
  const std::vector<std::string> before = empty_hooks();
  for (const char* hook : {"settings_hooks.notice", "ui_hooks.help_for", "panel_hooks.dir_sizes",
                           "panel_hooks.disk_retry_dialog", "command_hooks.start_program"})
    EXPECT_NE(std::find(before.begin(), before.end(), hook), before.end()) << hook;
  quit();
  char* argv[] = {arg("qx")};
  EXPECT_EQ(qx_run(1, argv), 0);
  EXPECT_EQ(empty_hooks(), std::vector<std::string>{});
}

TEST_F(ShellTest, ACursorInMidLineGetsTwoLineBreaks) {
  user_screen_feed("C:\\>");
  quit();
  char* argv[] = {arg("qx")};
  EXPECT_EQ(qx_run(1, argv), 0);
  EXPECT_EQ(console_row(1), "C:\\>");
  EXPECT_EQ(console_row(2), "");
  EXPECT_EQ(console_row(3).rfind("The Quillfen Commander", 0), 0u);
}

TEST_F(ShellTest, AQueueRunsInOrderEachEchoedAndTheShellComesBackOnce) {
  int passes = 0;
  step([&] {
    ++passes;
    std::strcpy(reinterpret_cast<char*>(settings.command_queue[0]), "echo one");
    std::strcpy(reinterpret_cast<char*>(settings.command_queue[1]), "echo two");
    std::strcpy(reinterpret_cast<char*>(settings.command_queue[2]), "echo three");
    settings.state |= ST_RUN_QUEUE;
  });
  // The next pass, once the queue has run.
  steps.push_back([&] {
    if (settings.command_queue[0][0]) return false;
    ++passes;
    hl_key(kF10);
    return true;
  });
  step([] { hl_key(kEnter); });
  char* argv[] = {arg("qx")};
  EXPECT_EQ(qx_run(1, argv), 0);
  EXPECT_EQ(passes, 2);
  std::string all;
  for (int r = 1; r <= 25; ++r) all += console_row(r) + "|";
  size_t e1 = all.find("echo one|one|"), e2 = all.find("echo two|two|"),
         e3 = all.find("echo three|three|");
  EXPECT_NE(e1, std::string::npos) << all;
  EXPECT_LT(e1, e2);
  EXPECT_LT(e2, e3);
  EXPECT_EQ(all.find("Version 3.0", e1), std::string::npos) << "banner after a command";
  EXPECT_EQ(settings.command_queue[0][0], 0);
}

TEST_F(ShellTest, HandOverEndsEveryPassWithTheBlockTellingWhy) {
  HandoverAddress a{0x1A2B, 0x0010};
  struct Case {
    const char* name;
    std::function<void()> act;
    uint32_t want;
  } cases[] = {
      {"quit", [] { hl_key(kF10); }, ST_QUIT},
      {"command", [] {
         std::strcpy(reinterpret_cast<char*>(settings.command_line), "ls -l");
         settings.state |= ST_RUN_COMMAND;
       }, ST_RUN_COMMAND},
      {"queue", [] {
         std::strcpy(reinterpret_cast<char*>(settings.command_queue[0]), "echo x");
         settings.state |= ST_RUN_QUEUE;
       }, ST_RUN_QUEUE},
  };
  for (const Case& c : cases) {
    uint8_t block[HANDOVER_BLOCK_SIZE] = {};
    ASSERT_EQ(handover_write(a, block), 0);
    std::memset(&settings, 0, sizeof settings);
    steps.clear();
    step(c.act);
    if (c.want == ST_QUIT) step([] { hl_key(kEnter); });
    char* argv[] = {arg("qx"), arg("1A2B:0010")};
    EXPECT_EQ(qx_run(2, argv), 0) << c.name;
    ASSERT_EQ(handover_read(a, block), 0);
    SettingsBlock out;
    std::memcpy(&out, block, sizeof out);
    EXPECT_EQ(out.state & (ST_QUIT | ST_RUN_COMMAND | ST_RUN_QUEUE), c.want) << c.name;
    if (c.want == ST_RUN_COMMAND) {
      EXPECT_STREQ(reinterpret_cast<const char*>(out.command_line), "ls -l");
    }
    // The child runs nothing itself.
    EXPECT_EQ(out.command_queue[0][0] != 0, c.want == ST_RUN_QUEUE) << c.name;
  }
}

// A panel drawn again, whole or frame only, shows the cells of its first drawing: the inner
// lines' junctions on the frame, the title between them. Tab moves only the cursor bar and the
// title colours; Tab again, the drive box closed with Esc and Ctrl-R give the first screen back.
TEST_F(ShellTest, EveryRedrawOfAPanelGivesTheCellsOfItsFirstDrawing) {
  constexpr uint16_t kTab = 0x0F09, kAltF1 = 0x6800, kEsc = 0x011B, kCtrlR = 0x1312;
  fs::create_directories(dir / "c" / "SUB");
  std::ofstream(dir / "c" / "readme.txt") << "x";
  using Screen = std::vector<uint16_t>;  // character and attribute of every cell
  // The clock in row 1 shows the real time and its colon blinks, so two shots a moment apart
  // may differ there: its digits, colon and a/p are taken as one placeholder each.
  constexpr int kClockFrom = 75;
  auto shot = [] {
    Screen s;
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) {
        uint8_t ch = hl_char(r, c);
        if (r == 1 && c >= kClockFrom) {
          if (ch >= '0' && ch <= '9') ch = '0';
          if (ch == ' ') ch = ':';
          if (ch == 'p') ch = 'a';
        }
        s.push_back(static_cast<uint16_t>(ch << 8 | hl_attr(r, c)));
      }
    return s;
  };
  auto differences = [](const Screen& a, const Screen& b, bool chars_only) {
    std::string out;
    for (size_t i = 0; i < a.size(); ++i)
      if (chars_only ? (a[i] >> 8) != (b[i] >> 8) : a[i] != b[i])
        out += " (" + std::to_string(i / 80 + 1) + "," + std::to_string(i % 80 + 1) + ")";
    return out;
  };
  // A plain drive, and a root whose label is drawn while the directory is still being read.
  for (const char* label : {"", ":DATA"}) {
    setenv("QXDRIVES", ("C=" + (dir / "c").string() + label).c_str(), 1);
    std::memset(&settings, 0, sizeof settings);
    Screen first, tab, tab_tab, drive_box, after_box, after_reread;
    steps.clear();
    step([&] { first = shot(); hl_key(kTab); });
    step([&] { tab = shot(); hl_key(kTab); });
    step([&] { tab_tab = shot(); hl_key(kAltF1, KB_ALT); });
    step([&] { drive_box = shot(); hl_key(kEsc); });
    step([&] { after_box = shot(); hl_key(kCtrlR, KB_CTRL); });
    step([&] { after_reread = shot(); });
    quit();
    char* argv[] = {arg("qx")};
    ASSERT_EQ(qx_run(1, argv), 0) << label;
    ASSERT_EQ(first.size(), 2000u);
    // The junctions of the first drawing: the brief columns on the top frame, the mini status
    // separator's ends.
    for (int col : {14, 27, 54, 67}) EXPECT_EQ(first[col - 1] >> 8, 0xD1) << label << col;
    EXPECT_EQ(first[20 * 80] >> 8, 0xC7) << label;
    EXPECT_EQ(first[20 * 80 + 39] >> 8, 0xB6) << label;
    std::string clock;
    for (int col = kClockFrom; col <= 80; ++col) clock += static_cast<char>(first[col - 1] >> 8);
    EXPECT_NE(clock.find("00:00"), std::string::npos) << label << ": the clock shows " << clock;
    EXPECT_NE(drive_box, first) << label << ": the drive box was shown";
    EXPECT_EQ(differences(first, tab, true), "") << label << " Tab";
    EXPECT_EQ(differences(first, tab_tab, false), "") << label << " Tab Tab";
    EXPECT_EQ(differences(first, after_box, false), "") << label << " Alt-F1 Esc";
    EXPECT_EQ(differences(first, after_reread, false), "") << label << " Ctrl-R";
  }
}

// Resized while it runs, the shell shows what a fresh start at the new size shows, and the
// mouse pointer is back; a display too small for a screen freezes it until it grows again.
TEST_F(ShellTest, AResizedScreenIsTheScreenOfAFreshStart) {
  // A first run writes QX.INI, so that no run after it shows the about box.
  quit();
  char* argv[] = {arg("qx")};
  ASSERT_EQ(qx_run(1, argv), 0);
  struct Size {
    int rows, cols;
  };
  auto fresh = [&](Size s) {
    display(s.rows, s.cols);
    Screen got;
    steps.clear();
    step([&] { got = shot(); });
    quit();
    EXPECT_EQ(qx_run(1, argv), 0);
    return got;
  };
  const Size sizes[] = {{30, 100}, {60, 200}, {25, 80}, {50, 80}};
  for (Size to : sizes) {
    const Screen want = fresh(to);
    display(40, 120);
    Screen got, frozen;
    bool pointer = false;
    steps.clear();
    step([&] { hl_resize(10, 60); });  // too small: nothing changes
    step([&] { frozen = shot(); hl_resize(to.rows, to.cols); });
    step([&] { got = shot(); pointer = hl_pointer_visible(); });
    quit();
    ASSERT_EQ(qx_run(1, argv), 0);
    EXPECT_EQ(frozen.size(), 40u * 120u);
    EXPECT_TRUE(got == want) << to.cols << "x" << to.rows;
    EXPECT_TRUE(pointer) << to.cols << "x" << to.rows;
  }
}

// A box open while the terminal changes size stands where a fresh start at the new size with
// the same box opened puts it, over the panels laid out again; closed, it leaves the panels of
// the new size.
TEST_F(ShellTest, ABoxOpenDuringAResizeIsTheBoxOfAFreshStart) {
  quit();
  char* argv[] = {arg("qx")};
  ASSERT_EQ(qx_run(1, argv), 0);
  struct Key {
    uint16_t word, shift;
  };
  constexpr Key kEsc{0x011B, 0}, kRight{0x4D00, 0}, kDown{0x5000, 0}, kEnterKey{0x1C0D, 0};
  struct Box {
    const char* name;
    std::vector<Key> open;
    int closes;  // Esc presses that close it again
  };
  const Box boxes[] = {
      {"the quit question", {{kF10, 0}}, 1},
      {"make directory", {{0x4100, 0}}, 1},
      {"Options, Editor", {{0x4300, 0}, kRight, kRight, kRight, kDown, kEnterKey}, 1},
      {"a help page over make directory", {{0x4100, 0}, {0x3B00, 0}}, 2},
      {"the menu bar with a pull-down and its sub-menu", {{0x4300, 0}, kEnterKey}, 3},
      {"the drive choice", {{0x6800, KB_ALT}}, 1},
      {"the copy prompt", {{0x3F00, 0}}, 1},
      {"a question before the editor shows", {{0x5700, KB_LSHIFT}, {0x1E61, 0}, kEnterKey}, 2},
      {"the file-name dialog over the editor",
       {{0x5700, KB_LSHIFT}, {0x1E61, 0}, kEnterKey, kEnterKey, {0x5500, KB_LSHIFT}}, 2},
  };
  struct Size {
    int rows, cols;
  };
  // The first row that differs, as text, with the columns whose cells differ.
  auto first_difference = [](const Screen& got, const Screen& want, int cols) -> std::string {
    if (got.size() != want.size()) return "sizes differ";
    for (size_t i = 0; i < got.size(); ++i) {
      if (got[i] == want[i]) continue;
      const size_t row = i / static_cast<size_t>(cols), from = row * static_cast<size_t>(cols);
      std::string g, w, at;
      for (size_t c = from; c < from + static_cast<size_t>(cols); ++c) {
        g += static_cast<char>(got[c] >> 8);
        w += static_cast<char>(want[c] >> 8);
        if (got[c] != want[c]) at += " " + std::to_string(c - from + 1);
      }
      return "row " + std::to_string(row + 1) + ", columns" + at + "\n got: " + g + "\nwant: " + w;
    }
    return "";
  };
  auto press = [&](const std::vector<Key>& keys) {
    for (Key k : keys) step([k] { hl_key(k.word, k.shift); });
  };
  auto close_and_quit = [&](const Box& b, Screen* after) {
    press(std::vector<Key>(static_cast<size_t>(b.closes), kEsc));
    if (after) step([&, after] { *after = shot(); });
    quit();
    EXPECT_EQ(qx_run(1, argv), 0) << b.name;
  };
  const Size from{40, 120};
  const Size sizes[] = {{30, 100}, {60, 200}, {25, 80}, {20, 80}};
  for (const Box& b : boxes)
    for (Size to : sizes) {
      const std::string label = std::string(b.name) + " at " + std::to_string(to.cols) + "x" +
                                std::to_string(to.rows);
      Screen want, want_closed, got, got_closed;
      display(to.rows, to.cols);
      steps.clear();
      press(b.open);
      step([&] { want = shot(); });
      close_and_quit(b, &want_closed);
      display(from.rows, from.cols);
      steps.clear();
      press(b.open);
      step([&] { hl_resize(10, 60); });  // too small: frozen
      step([&] { hl_resize(to.rows, to.cols); });
      step([&] { got = shot(); });
      close_and_quit(b, &got_closed);
      EXPECT_EQ(got.size(), static_cast<size_t>(to.rows * to.cols)) << label;
      EXPECT_EQ(first_difference(got, want, to.cols), "") << label;
      EXPECT_NE(got, got_closed) << label << ": the box was up";
      EXPECT_EQ(first_difference(got_closed, want_closed, to.cols), "") << label << ", closed";
    }
}

// A display without colours starts in the Black and White scheme, whatever QX.INI says.
TEST_F(ShellTest, AMonochromeDisplayStartsInBlackAndWhite) {
  quit();
  char* argv[] = {arg("qx")};
  ASSERT_EQ(qx_run(1, argv), 0);
  EXPECT_EQ(settings.colour_scheme, SCHEME_COLOR);
  std::memset(&settings, 0, sizeof settings);
  pc_bios().adapter = PC_MONO;
  quit();
  ASSERT_EQ(qx_run(1, argv), 0);
  EXPECT_EQ(settings.colour_scheme, SCHEME_BLACK_WHITE);
}
