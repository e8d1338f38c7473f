// Commands on a pseudo-terminal: a pty pair stands for the real terminal, the test types on it
// and reads what reaches it.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <chrono>
#include <csignal>
#include <future>

#include "cp866.h"
#include "dos.h"
#include "dos_test_tree.h"
#include "host_command.h"
#include "pc_machine.h"

// The screen is given up around every command: counted by a back end of the test's own.
static int g_suspended = 0, g_resumed = 0;
namespace {
struct CountingBackend final : PcBackend {
  void pump(int) override {}
  void present() override {}
  uint64_t now_ms() override { return 0; }
  void sleep_ms(unsigned) override {}
  void tone(unsigned) override {}
  int max_rows() override { return 25; }
  bool text_ok() override { return true; }
  void suspend() override { ++g_suspended; }
  void resume() override { ++g_resumed; }
};
CountingBackend g_counting;
}  // namespace

namespace {

// The real terminal as qx has it: raw input, a size; the test holds the other side.
class Terminal {
 public:
  Terminal(int rows = 25, int cols = 80) {
    winsize ws = {static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
    openpty(&user_, &tty_, nullptr, nullptr, &ws);
    termios t;
    tcgetattr(tty_, &t);
    cfmakeraw(&t);
    tcsetattr(tty_, TCSANOW, &t);
  }
  ~Terminal() {
    close(user_);
    close(tty_);
  }
  int tty() const { return tty_; }
  void resize(int rows, int cols) {
    winsize ws = {static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
    ioctl(tty_, TIOCSWINSZ, &ws);
  }
  void type(std::string_view keys) {
    if (write(user_, keys.data(), keys.size()) < 0) ADD_FAILURE() << "typing failed";
  }
  // Reads what reached the terminal until the text shows (a failure bound, not a timing).
  bool wait_for(std::string_view text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p = {user_, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) {
        char buf[1024];
        ssize_t n = read(user_, buf, sizeof buf);
        if (n > 0) seen_.append(buf, n);
      }
    }
    return true;
  }
  // Everything that reached the terminal so far.
  const std::string& drain() {
    pollfd p = {user_, POLLIN, 0};
    char buf[1024];
    while (poll(&p, 1, 0) > 0) {
      ssize_t n = read(user_, buf, sizeof buf);
      if (n <= 0) break;
      seen_.append(buf, n);
    }
    return seen_;
  }

 private:
  int user_ = -1, tty_ = -1;
  std::string seen_;
};

// The user's screen as text rows.
std::vector<std::string> screen_rows(int rows, std::vector<uint8_t>* attrs = nullptr) {
  std::vector<uint8_t> cells(rows * 80 * 2);
  user_screen_read(cells.data(), rows, 80);
  std::vector<std::string> out;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < 80; ++c) line += static_cast<char>(cells[(r * 80 + c) * 2]);
    out.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  }
  if (attrs)
    for (size_t i = 1; i < cells.size(); i += 2) attrs->push_back(cells[i]);
  return out;
}

class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_install(&g_counting, 25);
    map_c(t);
    user_screen_feed("\033c");  // a fresh user screen
    setenv("SHELL", "/bin/sh", 1);
  }
  void TearDown() override { pc_install(nullptr, 25); }
  std::future<int> start(std::string line) {
    return std::async(std::launch::async,
                      [this, line] { return run_command(line, term.tty(), term.tty()); });
  }
  TempTree t;
  Terminal term;
};

}  // namespace

TEST_F(PtyTest, OutputReachesTheTerminalAndTheUserScreen) {
  int before = g_suspended;
  EXPECT_EQ(
      run_command("printf 'hello \\033[31mred\\033[1;34mblue\\033[0m\\n'", term.tty(), term.tty()),
      0);
  EXPECT_EQ(g_suspended, before + 1);
  EXPECT_EQ(g_resumed, g_suspended);
  EXPECT_NE(term.drain().find("hello"), std::string::npos);
  std::vector<uint8_t> attrs;
  auto rows = screen_rows(25, &attrs);
  EXPECT_EQ(rows[0], "hello redblue");
  EXPECT_EQ(attrs[0], 0x07);
  EXPECT_EQ(attrs[6], 0x04);  // red
  EXPECT_EQ(attrs[9], 0x09);  // bold blue: light blue
  int row, col;
  user_screen_cursor(25, row, col);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 0);
  // Text of the code page: Cyrillic and box drawing come back as their bytes.
  EXPECT_EQ(run_command(utf8_to_cp866("printf 'Привет ║\\n'"), term.tty(), term.tty()), 0);
  EXPECT_EQ(screen_rows(25)[1], utf8_to_cp866("Привет ║"));
}

TEST_F(PtyTest, AnInteractiveCommandReadsTheKeyboard) {
  auto done = start("printf 'name? '; read x; echo \"got:$x\"");
  ASSERT_TRUE(term.wait_for("name? "));
  term.type("Ann\r");
  ASSERT_TRUE(term.wait_for("got:Ann"));
  EXPECT_EQ(done.get(), 0);
  EXPECT_EQ(screen_rows(25)[0], "name? Ann");
  EXPECT_EQ(screen_rows(25)[1], "got:Ann");
}

TEST_F(PtyTest, CtrlCEndsTheCommandNotTheShell) {
  signal(SIGINT, SIG_IGN);  // as the shell has it
  // A program that is surely running: cat answers what is typed (after the terminal's echo).
  auto done = start("exec cat");
  term.type("ping\r");
  ASSERT_TRUE(term.wait_for("ping\r\nping\r\n"));
  term.type("\x03");
  EXPECT_EQ(done.get(), 128 + SIGINT);
  // The command interpreter itself, waiting in a built-in command.
  done = start("echo READY; read x; echo NOT REACHED");
  ASSERT_TRUE(term.wait_for("READY"));
  term.type("\x03");
  EXPECT_EQ(done.get(), 128 + SIGINT);
  EXPECT_EQ(term.drain().find("NOT REACHED"), std::string::npos);
  // The shell is still here and runs the next command.
  EXPECT_EQ(run_command("exit 7", term.tty(), term.tty()), 7);
  signal(SIGINT, SIG_DFL);
}

TEST_F(PtyTest, CommandsGetDefaultSignalDispositions) {
  signal(SIGINT, SIG_IGN);
  signal(SIGQUIT, SIG_IGN);
  EXPECT_EQ(run_command("grep SigIgn /proc/self/status", term.tty(), term.tty()), 0);
  EXPECT_NE(term.drain().find("SigIgn:\t0000000000000000"), std::string::npos) << term.drain();
  signal(SIGINT, SIG_DFL);
  signal(SIGQUIT, SIG_DFL);
}

TEST_F(PtyTest, WindowSizeIsPassedOn) {
  term.resize(30, 100);
  auto done = start("stty size; read x; stty size");
  ASSERT_TRUE(term.wait_for("30 100"));
  term.resize(40, 120);
  term.type("\r");
  ASSERT_TRUE(term.wait_for("40 120"));
  EXPECT_EQ(done.get(), 0);
}

TEST_F(PtyTest, RunsInTheCurrentDosDirectoryWithHostNames) {
  t.dir("Work dir");
  t.file("Work dir/Long file name.txt", "inside\n");
  map_c(t);
  auto dirs = aliases_in("C:");
  ASSERT_EQ(dos_chdir("C:\\" + dirs["Work dir"]), 0);
  auto files = aliases_in("C:\\" + dirs["Work dir"]);
  EXPECT_EQ(
      run_command("pwd; cat " + files["Long file name.txt"] + "; exit 3", term.tty(), term.tty()),
      3);
  EXPECT_NE(term.drain().find(t.path("Work dir")), std::string::npos);
  EXPECT_NE(term.drain().find("inside"), std::string::npos);
}

TEST_F(PtyTest, ProgramsThatCannotStart) {
  EXPECT_EQ(run_command("/nonexistent/program", term.tty(), term.tty()), 127);
  std::vector<std::string> argv = {"x"};
  EXPECT_EQ(run_program("/nonexistent/program", argv, term.tty(), term.tty()), -1);
  EXPECT_EQ(g_resumed, g_suspended);
  setenv("SHELL", "/nonexistent/shell", 1);  // falls back to /bin/sh
  EXPECT_EQ(run_command("exit 4", term.tty(), term.tty()), 4);
}

TEST_F(PtyTest, DirectStartGetsHostPaths) {
  t.file("show.sh", "#!/bin/sh\nprintf '[%s]' \"$@\"\n", 0755);
  t.file("A long name.txt");
  map_c(t);
  auto names = aliases_in("C:");
  std::vector<std::string> args = {"C:\\" + names["A long name.txt"], names["A long name.txt"],
                                   "plain", utf8_to_cp866("Текст")};
  EXPECT_EQ(run_direct_host("C:\\SHOW.SH", args, term.tty(), term.tty()), 0);
  const std::string want =
      "[" + t.path("A long name.txt") + "][" + t.path("A long name.txt") + "][plain][Текст]";
  EXPECT_TRUE(term.wait_for(want)) << term.drain();
  EXPECT_EQ(run_direct_host("C:\\NONE.SH", {}, term.tty(), term.tty()), -1);
}

// Characters of no code page on the user's screen show as themselves beside their '?' bytes,
// a wide one in two cells.
TEST_F(PtyTest, TheUserScreenKeepsHostCharacters) {
  user_screen_feed("\xC3\xA9\xE6\x97\xA5x\xD0\xB6\r\n");  // é日xж
  user_screen_read(pc_video(0), 25, 80);
  const uint8_t* row = pc_video(0);
  EXPECT_EQ(std::string({static_cast<char>(row[0]), static_cast<char>(row[2]), static_cast<char>(row[4]),
                         static_cast<char>(row[6]), static_cast<char>(row[8])}),
            "???x\xA6");
  EXPECT_EQ(pc_shown_char(0, 0, 0), U'\u00E9');
  EXPECT_EQ(pc_shown_char(0, 0, 1), U'\u65E5');
  EXPECT_EQ(pc_shown_char(0, 0, 2), PC_WIDE_RIGHT);
  EXPECT_EQ(pc_shown_char(0, 0, 3), 0u);
  EXPECT_EQ(pc_shown_char(0, 0, 4), 0u) << "ж shows through its byte";
}

namespace {
// The current drive and directory as DOS gives them ("C:\SUB").
std::string current_dos_dir() {
  char dir[DOS_PATH_BUF] = "";
  dos_getcwd(dos_get_drive(), dir, sizeof dir);
  return std::string(1, static_cast<char>('A' + dos_get_drive())) + ":\\" + dir;
}
}  // namespace

TEST_F(PtyTest, TheShellsLastDirectoryBecomesTheCurrentOne) {
  for (const char* d : {"sub", "sub/deep", "d", "d/x"}) t.dir(d);
  TempTree outside;
  struct Case {
    const char* line;
    const char* want;  // the current DOS directory after it; "" for a new letter
  };
  const Case cases[] = {
      {"cd sub", "C:\\SUB"},
      {"cd ..", "C:\\"},
      {"cd sub/deep; exit 3", "C:\\SUB\\DEEP"},
      {"cd \\", "C:\\"},
      {"false; cd sub", "C:\\SUB"},
      {"cd C:\\SUB\\DEEP; cd /nonexistent", "C:\\SUB\\DEEP"},
      {"D:", "D:\\"},
      {"cd D:\\X", "D:\\X"},
      {"c:", "C:\\SUB\\DEEP"},
      {"Q:", "C:\\SUB\\DEEP"},  // no such drive: the host shell says so
      {"cd OUT", ""},
  };
  for (const char* shell : {"/bin/sh", "/bin/bash", "/usr/bin/fish"}) {
    if (access(shell, X_OK) != 0) continue;
    setenv("SHELL", shell, 1);
    map_c(t, "D=" + t.path("d"));
    setenv("OUT", outside.root().c_str(), 1);
    for (const Case& c : cases) {
      std::string line = c.line;
      if (line == "cd OUT") line = "cd \"$OUT\"";
      run_command(line, term.tty(), term.tty());
      if (*c.want) {
        EXPECT_EQ(current_dos_dir(), c.want) << shell << ": " << c.line;
        continue;
      }
      // Outside every drive: the next free letter is mapped to the directory itself.
      EXPECT_EQ(current_dos_dir(), "E:\\") << shell << ": " << c.line;
      std::string host;
      ASSERT_EQ(dos_host_cwd(host), 0);
      EXPECT_EQ(host, outside.root());
    }
  }
  unsetenv("OUT");
}

TEST_F(PtyTest, AnInterruptedCommandLeavesTheDirectoryWhereItsShellWas) {
  t.dir("sub");
  signal(SIGINT, SIG_IGN);
  // fish -c does not hand Ctrl-C to its foreground job, so only these two are asked.
  for (const char* shell : {"/bin/sh", "/bin/bash"}) {
    if (access(shell, X_OK) != 0) continue;
    setenv("SHELL", shell, 1);
    map_c(t);
    const std::string ready = std::string("READY:") + shell;
    // The program that says it is ready is the one Ctrl-C is to end: a signal that came while
    // the shell was still starting it could be lost on its way through the exec.
    auto done = start("cd sub; sh -c 'echo " + ready + "; exec sleep 30'; cd ..");
    ASSERT_TRUE(term.wait_for(ready));
    term.type("\x03");
    EXPECT_EQ(done.get(), 128 + SIGINT) << shell;
    EXPECT_EQ(current_dos_dir(), "C:\\SUB") << shell;
  }
  signal(SIGINT, SIG_DFL);
}
