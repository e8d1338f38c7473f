// F3 and Shift-F3 reaching the viewers of the table: the program found along the search lists,
// the arguments it gets, the file tables released first for the archive viewer, a typed name
// with a drive used as given, and a viewer that cannot start forgotten.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "commands.h"
#include "panel_fixture.h"
#include "panel_wiring.h"
#include "view_edit.h"
#include "viewers.h"

namespace {

struct Started {
  std::string program;
  std::vector<std::string> args;
};
std::vector<Started> g_started;
int g_result = 0;

class Viewers : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    install_panel_wiring();
    forget_viewer_dir();
    g_started.clear();
    g_result = 0;
    command_hooks.start_program = [](std::string_view path, std::span<const std::string> args) {
      g_started.push_back({std::string(path), {args.begin(), args.end()}});
      return g_result;
    };
    dir("bin");
    file("bin/arcview.exe");
    file("x.zip");
    setenv("QXVIEW", host("bin").c_str(), 1);
    setenv("QX", root.c_str(), 1);  // where the block is written for the archive viewer
    draw_all();
  }
  void TearDown() override {
    unsetenv("QXVIEW");
    unsetenv("QX");
    forget_viewer_dir();
    PanelTest::TearDown();
  }
  void cursor_on(const char* name) {
    Panel& p = panel(1);
    const int i = find(p, name);
    ASSERT_GE(i, 0) << name;
    panel_set_current(p, i);
  }
};

TEST_F(Viewers, TheArchiveViewerGetsTheFileAfterTheTablesAreReleased) {
  cursor_on("x.zip");
  cmd_view_file();
  ASSERT_EQ(g_started.size(), 1u);
  EXPECT_EQ(g_started[0].program, "C:\\BIN\\ARCVIEW.EXE");
  ASSERT_EQ(g_started[0].args.size(), 2u);
  EXPECT_EQ(g_started[0].args[0], "C:\\x.zip");
  EXPECT_EQ(g_started[0].args[1], "589824");  // where the block is, for the viewer to read
  EXPECT_EQ(panel_file_count(panel(1)), 0);  // released, to be read again
  EXPECT_TRUE(settings.state & ST_REREAD);
}

// The block handed to a viewer is there while it runs and gone when it returns; one left by a
// killed run goes at the next start when it is the user's, and never while it is in use.
TEST_F(Viewers, TheViewersBlockLeavesNoLitter) {
  file("bin/libview.exe");
  file("m.obj");
  draw_all();
  const std::string block = host("qxblock-9000-0000");
  static std::string g_block;
  static bool there;
  g_block = block;
  there = false;
  command_hooks.start_program = [](std::string_view, std::span<const std::string>) {
    there = host_exists(g_block);
    return 0;
  };
  cursor_on("m.obj");
  cmd_view_file();
  EXPECT_TRUE(there);
  EXPECT_FALSE(host_exists(block));
  EXPECT_FALSE(host_exists(block + ".dir"));

  for (const char* name : {"qxblock-9000-0000", "qxblock-9000-0000.dir"}) file(name);
  remove_left_viewer_block(true, HandoverAddress{0x9000, 0});
  EXPECT_TRUE(host_exists(block)) << "the hand-over block of this very run";
  remove_left_viewer_block(false, HandoverAddress{});
  EXPECT_FALSE(host_exists(block));
  EXPECT_FALSE(host_exists(block + ".dir"));
  if (geteuid() == 0) {
    file("qxblock-9000-0000");
    ASSERT_EQ(chown(block.c_str(), 65534, 65534), 0);
    remove_left_viewer_block(false, HandoverAddress{});
    EXPECT_TRUE(host_exists(block)) << "another user's file stays";
  }
}

TEST_F(Viewers, ATypedNameWithADriveOrARootIsUsedAsGiven) {
  struct Case {
    const char* typed;
    const char* want;
  } cases[] = {{"C:\\BIN\\Y.ZIP", "C:\\BIN\\Y.ZIP"}, {"\\Z.ZIP", "C:\\Z.ZIP"}, {"w.zip", "C:\\w.zip"}};
  for (const Case& c : cases) {
    g_started.clear();
    then([&] {
      hl_type(c.typed);
      hl_key(K_ENTER);
    });
    cmd_view_named();
    ASSERT_EQ(g_started.size(), 1u) << c.typed;
    EXPECT_EQ(g_started[0].args[0], c.want);
  }
}

TEST_F(Viewers, AViewerThatCannotStartIsForgottenForTheBuiltInOne) {
  cursor_on("x.zip");
  g_result = -1;
  bool builtin = false;
  // The failed start has its own waits before the viewer opens.
  for (int i = 0; i < 4; ++i)
    then([&, i] {
      if (builtin) return;
      builtin = hl_text(25, 60, 8) == "ReadOnly";
      if (builtin || i == 3) hl_key(K_ESC);
    });
  cmd_view_file();
  EXPECT_TRUE(builtin);
  ASSERT_EQ(g_started.size(), 1u);
  // Nothing remembered: the search runs again and finds it again.
  g_result = 0;
  g_started.clear();
  draw_all();
  cursor_on("x.zip");
  cmd_view_file();
  ASSERT_EQ(g_started.size(), 1u);
  EXPECT_EQ(g_started[0].program, "C:\\BIN\\ARCVIEW.EXE");
}

}  // namespace
