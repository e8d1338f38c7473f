#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "trace.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kTrace = 0x2000;

std::string g_active = "C:\\";
const char* active_path() { return g_active.c_str(); }

// Two host directories for logs, and tracing bound to a state word as the settings do.
class Trace : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() / ("qx_trace_" + std::string(test->name()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "a");
    fs::create_directories(root_ / "b");
    trace_bind(&state_);
    trace_set_path_source(active_path);
    trace_set_dir((root_ / "a").c_str());
    g_active = "C:\\";
    off();
    trace("start");  // found off: the next entry starts a new log
  }
  void TearDown() override {
    trace_bind(nullptr);
    trace_set_path_source(nullptr);
    trace_set_dir(nullptr);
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
  EXPECT_FALSE(has_log("a"));
  on();
  trace_bind(nullptr);
  trace("qx_drawall");
  EXPECT_FALSE(has_log("a"));
}

TEST_F(Trace, EntriesShowTheDirectoryOfTheirMoment) {
  on();
  trace("qx_drawall");
  g_active = "C:\\WORK\\SUB";
  trace("qx_readwindow");
  trace("    try rename");
  EXPECT_EQ(log("a"),
            "--- TRACE Started ---"
            "\nqx_drawall  (path=C:\\)"
            "\nqx_readwindow  (path=C:\\WORK\\SUB)"
            "\n    try rename  (path=C:\\WORK\\SUB)");
}

TEST_F(Trace, TheLogStaysWhereItStarted) {
  on();
  trace("qx_drawall");
  trace_set_dir((root_ / "b").c_str());
  trace("qx_drawwindow");
  EXPECT_FALSE(has_log("b"));
  EXPECT_EQ(log("a"), "--- TRACE Started ---\nqx_drawall  (path=C:\\)\nqx_drawwindow  (path=C:\\)");

  // Off and on again, seen by a trace call in between: a new log in the new directory.
  off();
  trace("qx_drawall");
  on();
  trace("qx_drawkeyb");
  EXPECT_EQ(log("b"), "--- TRACE Started ---\nqx_drawkeyb  (path=C:\\)");
  EXPECT_EQ(log("a"), "--- TRACE Started ---\nqx_drawall  (path=C:\\)\nqx_drawwindow  (path=C:\\)");
}

TEST_F(Trace, RestartReplacesAnOldLog) {
  std::ofstream(root_ / "a" / "QX.TRC") << "old contents that are longer than the new log";
  on();
  trace("qx_action");
  EXPECT_EQ(log("a"), "--- TRACE Started ---\nqx_action  (path=C:\\)");

  off();
  trace("qx_freefiles");
  on();
  trace("qx_allocfiles");
  EXPECT_EQ(log("a"), "--- TRACE Started ---\nqx_allocfiles  (path=C:\\)");
}

TEST_F(Trace, SwitchedOffAndOnWithoutACallKeepsTheLog) {
  on();
  trace("qx_action");
  off();
  on();
  trace("qx_drawall");
  EXPECT_EQ(log("a"), "--- TRACE Started ---\nqx_action  (path=C:\\)\nqx_drawall  (path=C:\\)");
}

TEST_F(Trace, ALogThatCannotStartIsTriedAgain) {
  trace_set_dir((root_ / "missing").c_str());
  on();
  trace("qx_drawall");  // skipped
  trace_set_dir((root_ / "b").c_str());
  trace("qx_drawmini");
  EXPECT_EQ(log("b"), "--- TRACE Started ---\nqx_drawmini  (path=C:\\)");

  trace_set_dir(nullptr);
  off();
  trace("x");
  on();
  trace("qx_drawall");  // no directory: no log, no crash
  EXPECT_EQ(log("b"), "--- TRACE Started ---\nqx_drawmini  (path=C:\\)");
}

TEST_F(Trace, WithoutAPathSourceThePathIsEmpty) {
  trace_set_path_source(nullptr);
  trace_set_dir((root_ / "a" / "").c_str());  // a trailing slash is not doubled
  on();
  trace("qx_swap_window");
  EXPECT_EQ(log("a"), "--- TRACE Started ---\nqx_swap_window  (path=)");
}

}  // namespace
