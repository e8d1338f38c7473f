// Programs started directly, and batch files run through sh by their host paths.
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
#include "host_shell_run.h"
#include "host_tree.h"
#include "input.h"

namespace fs = std::filesystem;

namespace {

class RunTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    settings.options |= OPT_PANELS_ON;
    set_line("", 0);
  }
};

// A host directory mapped as C: and current.
class HostDir {
 public:
  HostDir() {
    root_ = host_temp_dir("qxcmd");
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
  std::string run(const std::string& line) const { return run_in_host_shell(root_, line); }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

}  // namespace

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
