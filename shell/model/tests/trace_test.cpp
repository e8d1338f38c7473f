#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dos.h"
#include "host_tree.h"
#include "trace.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kTrace = 0x2000;

std::string g_active = "C:\\A";
const char* active_path() { return g_active.c_str(); }

// Drive C with two directories for logs, and tracing bound to a state word as the settings do.
class Trace : public ::testing::Test {
 protected:
  void SetUp() override {
    // A directory of its own: another run of the tests may be going on at the same time.
    root_ = host_temp_dir("qx_trace", fs::temp_directory_path().c_str());
    ASSERT_FALSE(root_.empty());
    fs::create_directories(root_ / "A");
    fs::create_directories(root_ / "B");
    dos_init();
    ASSERT_GE(dos_init_drives("C=" + root_.string(), "", root_.string()), 0);
    trace_bind(&state_);
    trace_set_path_source(active_path);
    g_active = "C:\\A";
    off();
    trace("start");  // found off: the next entry starts a new log
  }
  void TearDown() override {
    trace_bind(nullptr);
    trace_set_path_source(nullptr);
    fs::remove_all(root_);
  }
  void on() { state_ |= kTrace; }
  void off() { state_ &= ~kTrace; }
  std::string log(const char* dir) {
    std::ifstream in(root_ / dir / "QX.TRC", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool has_log(const char* dir) { return fs::exists(root_ / dir / "QX.TRC"); }

  fs::path root_;
  uint32_t state_ = 0x13;
};

TEST_F(Trace, OffWritesNothing) {
  trace("qx_drawall");
  EXPECT_FALSE(has_log("A"));
  on();
  trace_bind(nullptr);
  trace("qx_drawall");
  EXPECT_FALSE(has_log("A"));
}

TEST_F(Trace, EntriesShowTheDirectoryOfTheirMoment) {
  on();
  trace("qx_drawall");
  g_active = "C:\\B";
  trace("qx_readwindow");
  trace("    try rename");
  EXPECT_FALSE(has_log("B"));
  EXPECT_EQ(log("A"),
            "--- TRACE Started ---"
            "\nqx_drawall  (path=C:\\A)"
            "\nqx_readwindow  (path=C:\\B)"
            "\n    try rename  (path=C:\\B)");
}

TEST_F(Trace, EachLogStartsInTheActivePanelsDirectory) {
  on();
  trace("qx_drawall");
  // Off and on again, seen by a trace call in between: a new log where the panel is now.
  off();
  g_active = "C:\\B";
  trace("qx_drawall");
  on();
  trace("qx_drawkeyb");
  EXPECT_EQ(log("B"), "--- TRACE Started ---\nqx_drawkeyb  (path=C:\\B)");
  EXPECT_EQ(log("A"), "--- TRACE Started ---\nqx_drawall  (path=C:\\A)");
  // At a root the name is joined without a second backslash.
  off();
  g_active = "C:\\";
  trace("x");
  on();
  trace("qx_swap_window");
  EXPECT_EQ(log("."), "--- TRACE Started ---\nqx_swap_window  (path=C:\\)");
}

TEST_F(Trace, RestartReplacesAnOldLog) {
  std::ofstream(root_ / "A" / "QX.TRC") << "old contents that are longer than the new log";
  on();
  trace("qx_action");
  EXPECT_EQ(log("A"), "--- TRACE Started ---\nqx_action  (path=C:\\A)");

  off();
  trace("qx_freefiles");
  on();
  trace("qx_allocfiles");
  EXPECT_EQ(log("A"), "--- TRACE Started ---\nqx_allocfiles  (path=C:\\A)");
}

TEST_F(Trace, SwitchedOffAndOnWithoutACallKeepsTheLog) {
  on();
  trace("qx_action");
  off();
  on();
  trace("qx_drawall");
  EXPECT_EQ(log("A"), "--- TRACE Started ---\nqx_action  (path=C:\\A)\nqx_drawall  (path=C:\\A)");
}

TEST_F(Trace, ALogThatCannotStartIsTriedAgain) {
  g_active = "C:\\MISSING";
  on();
  trace("qx_drawall");  // skipped
  g_active = "C:\\B";
  trace("qx_drawmini");
  EXPECT_EQ(log("B"), "--- TRACE Started ---\nqx_drawmini  (path=C:\\B)");

  trace_set_path_source(nullptr);
  off();
  trace("x");
  on();
  trace("qx_drawall");  // no directory: no log, no crash
  EXPECT_EQ(log("B"), "--- TRACE Started ---\nqx_drawmini  (path=C:\\B)");
}

// A link put in the log's place between entries is refused: nothing goes where it points.
TEST_F(Trace, LaterEntriesRefuseALinkInTheLogsPlace) {
  on();
  trace("qx_action");
  const fs::path victim = root_ / "B" / "victim";
  std::ofstream(victim) << "mine";
  fs::remove(root_ / "A" / "QX.TRC");
  fs::create_symlink(victim, root_ / "A" / "QX.TRC");
  trace("qx_drawall");
  std::ifstream in(victim);
  std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(text, "mine");
  EXPECT_TRUE(fs::is_symlink(root_ / "A" / "QX.TRC"));
}

}  // namespace
