// The Enter keys, programs run by name, names inserted with Ctrl-Enter as the host shell gets
// them, and programs started directly.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "cp866.h"
#include "dos.h"
#include "host_command.h"
#include "input.h"

namespace fs = std::filesystem;

namespace {

CmdEntry g_entry;
bool g_has_entry;
int g_entered;
std::string g_assoc;  // "name|ext|separator" of the last association asked
bool g_assoc_matches;

int fake_entry(const Panel*, CmdEntry* out) {
  if (!g_has_entry) return -1;
  *out = g_entry;
  return 0;
}
void fake_enter(Panel*, const CmdEntry*) { ++g_entered; }
int fake_associate(Panel*, const char* name, const char* ext, char sep) {
  g_assoc = std::string(name) + "|" + ext + "|" + sep;
  if (!g_assoc_matches) return 0;
  cmd_set_text("assoc");
  settings.state |= ST_RUN_COMMAND;
  return 1;
}

CmdEntry entry(const char* name, bool dir = false, bool exec = false) {
  CmdEntry e{};
  std::snprintf(e.name, sizeof e.name, "%s", name);
  e.directory = dir;
  e.executable = exec;
  return e;
}

class RunTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    g_has_entry = false;
    g_entered = 0;
    g_assoc.clear();
    g_assoc_matches = false;
    command_hooks.current_entry = fake_entry;
    command_hooks.enter_directory = fake_enter;
    command_hooks.associate = fake_associate;
    settings.options |= OPT_PANELS_ON;
    set_line("", 0);
  }
  void current(const CmdEntry& e) {
    g_entry = e;
    g_has_entry = true;
  }
};

// A host directory mapped as C: and current.
class HostDir {
 public:
  HostDir() {
    char tmpl[] = "/tmp/qxcmd-XXXXXX";
    root_ = mkdtemp(tmpl);
    dos_init_drives("C=" + root_, "", root_);
  }
  ~HostDir() { fs::remove_all(root_); }
  void file(const std::string& name, const std::string& text, bool exec) const {
    std::ofstream(root_ + "/" + name) << text;
    chmod((root_ + "/" + name).c_str(), exec ? 0755 : 0644);
  }
  // Host name -> the 8.3 name the disk services show for it.
  std::map<std::string, std::string> short_names() const {
    std::map<std::string, std::string> out;
    DosFind f;
    for (int r = dos_find_first("C:\\*.*", DOS_A_ALL & ~DOS_A_VOLUME, f); r == 0; r = dos_find_next(f)) {
      std::string host;
      dos_host_path(std::string("C:\\") + f.name, host);
      out[host.substr(host.rfind('/') + 1)] = f.name;
    }
    return out;
  }
  // What the host shell prints for a command line of the shell, run in the directory.
  std::string run(const std::string& line) const {
    std::string cmd = "cd '" + root_ + "' && /bin/sh -c " + shell_quote(host_command_line(line));
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[256];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      pclose(p);
    }
    return out;
  }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

const char* const kAwkwardNames[] = {
    "a$b.sh", "`id`", "(x)", "it's", "-rf", "a;b", "my file.txt", "x&y", "plain.txt",
    "README", "Привет.txt",
};

}  // namespace

TEST_F(RunTest, TypedTextRunsWithPlainEnterOnly) {
  current(entry("PROG.EXE"));
  set_line("  make all", 10);
  enter_key(active_panel(), EV_ENTER, true);
  EXPECT_TRUE(settings.state & ST_RUN_COMMAND);
  EXPECT_EQ(line(), "make all") << "leading blanks are removed";
  EXPECT_EQ(cursor(), 8);
  EXPECT_EQ(g_assoc, "") << "the file is not looked at";

  // Shift-Enter, Alt-Enter and the double click act on the file even with typed text.
  struct {
    uint16_t code;
    bool from_key;
    const char* assoc;
  } cases[] = {
      {EV_ENTER | EV_SHIFT, true, "PROG|EXE|#"},
      {EV_ENTER | EV_ALT, true, "PROG|EXE|@"},
  };
  for (auto& c : cases) {
    settings.state = 0;
    set_line("make", 4);
    enter_key(active_panel(), c.code, c.from_key);
    EXPECT_EQ(g_assoc, c.assoc);
    EXPECT_FALSE(settings.state & ST_RUN_COMMAND) << "a program runs with plain Enter only";
    EXPECT_EQ(line(), "make");
  }
  settings.state = 0;
  set_line("make", 4);
  enter_key(active_panel(), EV_ENTER, false);
  EXPECT_EQ(g_assoc, "PROG|EXE|:");
  EXPECT_TRUE(settings.state & ST_RUN_COMMAND);
  EXPECT_EQ(line(), "PROG.EXE") << "the double click runs the file, not the text";
}

TEST_F(RunTest, BlanksOnlyActOnTheCurrentFile) {
  current(entry("GO.BAT"));
  set_line("   ", 3);
  enter_key(active_panel(), EV_ENTER, true);
  EXPECT_TRUE(settings.state & ST_RUN_COMMAND);
  EXPECT_EQ(line(), "GO.BAT");
}

TEST_F(RunTest, DirectoriesAreEnteredAndOnlyProgramsRun) {
  current(entry("..", true));
  enter_key(active_panel(), EV_ENTER, true);
  EXPECT_EQ(g_entered, 1);
  EXPECT_EQ(g_assoc, "") << "a directory is entered, never looked up";
  struct {
    CmdEntry e;
    bool runs;
  } cases[] = {
      {entry("TEST.BTM"), true}, {entry("x.Exe"), true},     {entry("A.COM"), true},
      {entry("B.BAT"), true},    {entry("README.TXT"), false}, {entry("SCRIPT", false, true), true},
      {entry("EXE"), false},     {entry("NOTES.EX"), false},
  };
  for (auto& c : cases) {
    settings.state = 0;
    set_line("", 0);
    current(c.e);
    enter_key(active_panel(), EV_ENTER, true);
    EXPECT_EQ(bool(settings.state & ST_RUN_COMMAND), c.runs) << c.e.name;
    EXPECT_EQ(line(), c.runs ? c.e.name : "") << c.e.name;
  }
  current(entry("MAKEFILE"));
  enter_key(active_panel(), EV_ENTER, true);
  EXPECT_EQ(g_assoc, "MAKEFILE||:") << "no extension";
}

TEST_F(RunTest, AnAssociationWinsAndNothingRunsWithoutEntriesOrPanels) {
  g_assoc_matches = true;
  current(entry("PROG.EXE"));
  enter_key(active_panel(), EV_ENTER, true);
  EXPECT_EQ(line(), "assoc");

  g_assoc_matches = false;
  g_assoc.clear();
  settings.state = 0;
  set_line("", 0);
  settings.options &= ~OPT_PANELS_ON;
  enter_key(active_panel(), EV_ENTER, true);
  EXPECT_EQ(g_assoc, "");
  EXPECT_FALSE(settings.state & ST_RUN_COMMAND) << "panels off";
  settings.options |= OPT_PANELS_ON;
  g_has_entry = false;
  enter_key(active_panel(), EV_ENTER, true);
  EXPECT_FALSE(settings.state & ST_RUN_COMMAND) << "no entries";
  command_hooks = CommandHooks{};
  enter_key(active_panel(), EV_ENTER, true);  // nothing wired: nothing happens
  EXPECT_FALSE(settings.state & ST_RUN_COMMAND);
}

// Every name inserted by Ctrl-Enter reaches the command as its own host name, and every
// program run by Enter runs, whatever the names hold.
TEST_F(RunTest, AwkwardNamesReachTheHostShellUnharmed) {
  HostDir d;
  for (const char* n : kAwkwardNames) d.file(n, "", false);
  d.file("RUN.SH", "#!/bin/sh\necho ran RUN\n", true);
  d.file("tool", "#!/bin/sh\necho ran tool\n", true);
  d.file("go $x.sh", "#!/bin/sh\necho ran go\n", true);
  d.file("$(id)", "#!/bin/sh\necho ran id\n", true);
  const auto names = d.short_names();
  ASSERT_EQ(names.size(), std::size(kAwkwardNames) + 4);
  for (auto& [host, dos] : names) {
    set_line("printf '[%s]\\n' ", 16);
    current(entry(dos.c_str()));
    cmd_insert_name();
    EXPECT_EQ(line().back(), ' ');
    // A name that would read as an option is given as a path.
    std::string want = (host[0] == '-' ? "[./" : "[") + host + "]\n";
    EXPECT_EQ(d.run(line()), want) << host << " as " << line();
  }
  const std::map<std::string, std::string> programs = {
      {"RUN.SH", "ran RUN\n"}, {"tool", "ran tool\n"}, {"go $x.sh", "ran go\n"}, {"$(id)", "ran id\n"}};
  for (auto& [host, want] : programs) {
    set_line("", 0);
    settings.state = 0;
    current(entry(names.at(host).c_str(), false, true));
    enter_key(active_panel(), EV_ENTER, true);
    ASSERT_TRUE(settings.state & ST_RUN_COMMAND) << host;
    EXPECT_EQ(d.run(line()), want) << host << " as " << line();
  }
}

TEST_F(RunTest, InsertNameInOvertypeAndWithoutAnEntry) {
  current(entry("A.TXT"));
  settings.options |= OPT_OVERTYPE;
  set_line("cat ", 4);
  cmd_insert_name();
  EXPECT_EQ(line(), "cat A.TXT") << "no space in overtype mode";
  settings.options &= ~OPT_OVERTYPE;
  g_has_entry = false;
  cmd_insert_name();
  EXPECT_EQ(line(), "cat A.TXT");
  set_line(std::string(120, 'x'), 120);
  current(entry("LONGNAME.TXT"));
  cmd_insert_name();
  EXPECT_EQ(line(), std::string(120, 'x') + "LONGNAM") << "typed as characters, up to the limit";
}

TEST_F(RunTest, RunDirectShowsTheNoticeAndDropsWhatWasTyped) {
  static std::vector<std::string> seen_args;
  static std::string seen_path, notice_row;
  static int result;
  command_hooks.start_program = [](std::string_view path, std::span<const std::string> args) {
    seen_path = path;
    seen_args.assign(args.begin(), args.end());
    for (int r = 1; r <= 25; ++r)
      if (hl_row(r).find("C:\\BIN\\VIEW.EXE") != std::string::npos) notice_row = hl_row(r);
    hl_key(0x1E61);  // typed while the program ran
    hl_key(0x3062);
    return result;
  };
  scr_fill(1, 1, '#', 1, 14, 80 * 25, 0);
  for (int r = 1; r <= 25; ++r) scr_text(r, 1, std::to_string(r).c_str(), 2, 15, 0);
  std::string before;
  for (int r = 1; r <= 25; ++r) before += hl_text(r) + "\n";
  const size_t tones = hl_tones().size();
  const std::vector<std::string> args = {"C:\\DATA\\A.DBF"};
  result = 0;
  EXPECT_EQ(run_direct("C:\\BIN\\VIEW.EXE", args, "C:\\BIN\\VIEW.EXE@C:\\DATA\\A.DBF"), 0);
  EXPECT_EQ(seen_path, "C:\\BIN\\VIEW.EXE");
  EXPECT_EQ(seen_args, args);
  EXPECT_NE(notice_row, "") << "the notice was up while the program ran";
  std::string after;
  for (int r = 1; r <= 25; ++r) after += hl_text(r) + "\n";
  EXPECT_EQ(after, before) << "the screen comes back";
  EXPECT_GT(hl_tones().size(), tones) << "the dropped keys are told by a tune";
  EXPECT_FALSE(pc_key_waiting());
  result = -1;
  EXPECT_EQ(run_direct("C:\\NOPE.EXE", {}, "C:\\NOPE.EXE"), -1);
}

TEST_F(RunTest, ABatchFileRunsThroughShByItsQuotedHostPath) {
  HostDir d;
  const char* const dirs[] = {"my dir", "a$b", "it's", "`id`", "Привет"};
  for (const char* n : dirs) {
    fs::create_directory(d.root() + "/" + n);
    d.file(std::string(n) + "/dirclose.bat", "echo \"ran $0\"\n", false);
  }
  d.file("diropen.bat", "echo \"here $0\"\n", false);
  const auto names = d.short_names();
  for (const char* n : dirs) {
    std::string dos = "C:\\" + names.at(n) + "\\dirclose.bat";
    EXPECT_EQ(d.run(batch_file_command(dos)), "ran " + d.root() + "/" + n + "/dirclose.bat\n")
        << n << " as " << batch_file_command(dos);
  }
  EXPECT_EQ(d.run(batch_file_command("diropen.bat")), "here " + d.root() + "/diropen.bat\n");
  // Anything else is left as it is: other lines, a batch file that is not there.
  for (const char* line : {"echo x.bat", "C:\\MISSING\\dirclose.bat", "echo hi"})
    EXPECT_EQ(batch_file_command(line), line);
}
