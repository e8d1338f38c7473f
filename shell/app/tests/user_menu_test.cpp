// F2 and Enter with a directory's own QX.MNU and QX.EXT, on the headless screen: the menu, its
// hot keys, a refused command, the association of the current file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "input.h"
#include "panel_fixture.h"
#include "panel_wiring.h"
#include "shell_events.h"
#include "shell_loop.h"

namespace {

class UserMenu : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    install_panel_wiring();
  }
  void write(const char* name, const std::string& text) {
    FILE* f = std::fopen(host(name).c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  static std::string queued(int i) { return settings.command_queue[i]; }
};

TEST_F(UserMenu, AHotKeyQueuesItsEntryWithTheNamesPutIn) {
  file("a.txt");
  write("qx.mnu", "A: first\n echo one !.!\n echo two $\\\nB: second\n echo three\n");
  draw_all();
  then([] {
    EXPECT_TRUE(on_screen(" User Menu "));
    EXPECT_TRUE(on_screen("B: second"));
    hl_key(0x1E61);  // a
  });
  act_key(EV_F2);
  EXPECT_TRUE(settings.state & ST_RUN_QUEUE);
  EXPECT_EQ(queued(0), "echo one a.txt");
  EXPECT_EQ(queued(1), "echo two " + root);  // a root's path goes as its host path
  EXPECT_EQ(queued(2), "");
}

// Names beginning with '-' reach the command as names, never as options, from every code.
TEST_F(UserMenu, NamesBeginningWithADashAreNeverOptions) {
  dir("-d");
  file("-d/-n.txt");
  write("-d/qx.mnu", "N: dash\n echo !.! ! !% !\\\n");
  draw_all();
  Panel& p = panel(1);
  panel_set_current(p, find(p, "-d"));
  act_key(EV_ENTER);
  ASSERT_STREQ(p.path, "C:\\-D");
  draw_all();
  panel_set_current(p, find(p, "-n.txt"));
  then([] { hl_key(0x316E); });  // n
  act_key(EV_F2);
  ASSERT_TRUE(settings.state & ST_RUN_QUEUE);
  EXPECT_EQ(queued(0), "echo ./-n.txt ./-n ./-D C:\\-D");
}

TEST_F(UserMenu, ACommandThatDoesNotFitRunsNothingAndEnterStillWorks) {
  file("a.txt");
  write("qx.mnu", "L: long\n echo " + std::string(118, 'y') + " !.!\n");
  write("qx.ext", "txt: view !.!\n");
  draw_all();
  bool told = false;
  then([] { hl_key(0x266C); });  // l
  then([&] {
    told = on_screen("nothing was run");
    hl_key(K_ESC);
  });
  act_key(EV_F2);
  EXPECT_TRUE(told);
  EXPECT_FALSE(settings.state & ST_RUN_QUEUE);
  EXPECT_EQ(queued(0), "");
  EXPECT_FALSE(hl_tones().empty());

  ASSERT_EQ(std::string(panel_files(panel(1))[panel_current(panel(1))].name), "a.txt");
  act_key(EV_ENTER);
  EXPECT_TRUE(settings.state & ST_RUN_COMMAND);
  EXPECT_STREQ(settings.command_line, "view a.txt");
}

}  // namespace

namespace {

TEST_F(UserMenu, TheExternalEditorGetsTheFileAsOneWord) {
  dir("sub");
  file("sub/b.txt");
  file("a$(id).txt");
  std::snprintf(settings.external_editor, sizeof settings.external_editor, "ed !.!");
  settings.options |= OPT_EXTERNAL_EDITOR;
  draw_all();
  Panel& p = panel(1);
  panel_set_current(p, find(p, "a$(id).txt"));
  act_key(EV_F4);
  EXPECT_TRUE(settings.state & ST_RUN_COMMAND);
  EXPECT_STREQ(settings.command_line, "ed 'a$(id).txt'");

  settings.state = 0;
  then([] {
    hl_type("C:\\SUB\\B.TXT");
    hl_key(K_ENTER);
  });
  act_key(EV_SHIFT + EV_F4);
  EXPECT_TRUE(settings.state & ST_RUN_COMMAND);
  EXPECT_STREQ(settings.command_line, "ed C:\\SUB\\B.TXT");  // the host path when it runs

  settings.state = 0;
  bool built_in = false;
  then([&] {
    built_in = on_screen("File:");
    hl_key(0x4400);  // F10
  });
  act_key(EV_ALT + EV_F4);  // the other editor: the built-in one
  EXPECT_TRUE(built_in);
  EXPECT_FALSE(settings.state & ST_RUN_COMMAND);
}

// A chain opens the menu file it names by a DOS path or by a host path, even one outside the
// drives; a chain to no file says so and shows its menu again.
TEST_F(UserMenu, AChainOpensTheNamedMenuFile) {
  const std::string outside_dir = host_temp_dir("qx-chain");
  ASSERT_FALSE(outside_dir.empty());
  const std::string outside = outside_dir + "/tools.mnu";
  FILE* f = std::fopen(outside.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fputs("X: outside\n echo from-host\n", f);
  std::fclose(f);
  dir("sub");
  write("sub/more.mnu", "X: inside\n echo from-drive\n");
  struct Case {
    std::string chain, title, queued;
  } cases[] = {
      {outside, "X: outside", "echo from-host"},
      {"C:\\SUB\\MORE.MNU", "X: inside", "echo from-drive"},
      {"sub\\more.mnu", "X: inside", "echo from-drive"},
      {outside_dir + "/none.mnu", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chain);
    write("qx.mnu", "C: chain\n MENUCHAIN=" + c.chain + "\n");
    std::memset(settings.command_queue, 0, sizeof settings.command_queue);
    settings.state &= ~ST_RUN_QUEUE;
    draw_all();
    bool chained = false, told = false, again = false;
    then([] { hl_key(0x2E63); });  // c
    if (c.title.empty()) {
      then([&] {
        told = on_screen("Could not find file") && on_screen("none.mnu");
        hl_key(K_ESC);
      });
      then([&] {
        again = on_screen("C: chain");
        hl_key(K_ESC);
      });
    } else {
      then([&] {
        chained = on_screen(c.title.c_str());
        hl_key(0x2D78);  // x
      });
    }
    act_key(EV_F2);
    if (c.title.empty()) {
      EXPECT_TRUE(told);
      EXPECT_TRUE(again);
      EXPECT_FALSE(settings.state & ST_RUN_QUEUE);
    } else {
      EXPECT_TRUE(chained);
      EXPECT_EQ(queued(0), c.queued);
    }
  }
  std::remove(outside.c_str());
  rmdir(outside_dir.c_str());
}

}  // namespace

namespace {

// A local QX.MNU or QX.EXT that someone else could have written takes over nothing: F2 and
// Enter go on as if it were absent, and the mini status line says which file was passed over.
TEST_F(UserMenu, LocalFilesThatAreNotTheUsersOwnArePassedOver) {
  file("a.txt");
  struct Case {
    const char* label;
    mode_t mode;
    bool foreign;     // owned by another user (only root can arrange it)
    const char* said;  // on the mini status line after F2; "" when the file is used
  };
  const Case cases[] = {
      {"the user's own", 0644, false, ""},
      {"group-writable", 0664, false, "QX.MNU skipped: others may write"},
      {"writable by all", 0646, false, "QX.MNU skipped: others may write"},
      {"another user's", 0644, true, "QX.MNU skipped: not your own"},
  };
  for (const Case& c : cases) {
    if (c.foreign && geteuid() != 0) continue;
    write("qx.mnu", "A: first\n echo one\n");
    write("qx.ext", "txt: view !.!\n");
    for (const char* n : {"qx.mnu", "qx.ext"}) {
      ASSERT_EQ(chmod(host(n).c_str(), c.mode), 0);
      ASSERT_EQ(lchown(host(n).c_str(), c.foreign ? 65534 : getuid(), c.foreign ? 65534 : getgid()), 0);
    }
    start(25);
    install_panel_wiring();
    draw_all();
    const bool used = !*c.said;
    bool menu = false, missing = false;
    then([&] {
      menu = on_screen(" User Menu ");
      missing = on_screen("Could not find file");
      hl_key(K_ESC);
    });
    act_key(EV_F2);
    EXPECT_EQ(menu, used) << c.label;
    EXPECT_EQ(missing, !used) << c.label;
    draw_all();
    if (!used) {
      EXPECT_TRUE(on_screen(c.said)) << c.label;
    }
    settings.state = 0;
    then([] { hl_key(K_ESC); });
    act_key(EV_ENTER);
    EXPECT_EQ((settings.state & ST_RUN_COMMAND) != 0, used) << c.label;
  }
}

TEST_F(UserMenu, TheUsersEditorStandsInWhenTheSettingsNameNone) {
  file("a.txt");
  settings.external_editor[0] = 0;
  draw_all();
  struct Case {
    const char* visual;
    const char* editor;
    const char* want;  // the command line after Alt-F4; "" for none
  };
  const Case cases[] = {
      {"vim -p", "nano", "vim -p a.txt"},
      {nullptr, "nano", "nano a.txt"},
      {"", "nano", "nano a.txt"},
  };
  for (const Case& c : cases) {
    c.visual ? setenv("VISUAL", c.visual, 1) : unsetenv("VISUAL");
    setenv("EDITOR", c.editor, 1);
    settings.state = 0;
    settings.command_line[0] = 0;
    act_key(EV_ALT + EV_F4);
    EXPECT_TRUE(settings.state & ST_RUN_COMMAND) << c.want;
    EXPECT_STREQ(settings.command_line, c.want);
  }
  unsetenv("VISUAL");
  unsetenv("EDITOR");
}

}  // namespace
