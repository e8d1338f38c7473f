#include "host_dirs.h"

#include "dos.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host_tree.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one scope.
class Env {
 public:
  Env(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~Env() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  std::string old_;
};

TEST(HostDirs, ConfigDirectoryFromXdgOrHome) {
  struct Case {
    const char *xdg, *home, *want;
  } cases[] = {
      {"/x/conf", "/home/u", "/x/conf/qx/"},
      {"/x/conf/", "/home/u", "/x/conf/qx/"},
      {"relative", "/home/u", "/home/u/.config/qx/"},  // not absolute: ignored, as XDG says
      {"", "/home/u/", "/home/u/.config/qx/"},
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  for (const Case& c : cases) {
    Env xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(host_config_dir(), c.want) << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
  }
}

TEST(HostDirs, RegularFilesAndMadeDirectories) {
  std::string dir = host_temp_dir("qx-hostdirs");
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir + "/file") << "x";
  EXPECT_TRUE(host_regular_file(dir + "/file"));
  EXPECT_FALSE(host_regular_file(dir));
  EXPECT_FALSE(host_regular_file(dir + "/missing"));
  EXPECT_FALSE(host_regular_file(""));
  EXPECT_EQ(host_make_dirs(dir + "/a/b/c/"), 0);
  struct stat st {};
  ASSERT_EQ(stat((dir + "/a/b/c").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(host_make_dirs(dir + "/file/x"), -ENOTDIR);
  fs::remove_all(dir);
}

// The test program stands for qx: its directory, and the data directory beside it.
TEST(HostDirs, ProgramAndDataDirectories) {
  fs::path exe = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(host_program_file(), exe.string());
  EXPECT_EQ(host_program_dir(), exe.parent_path().string() + "/");
  EXPECT_EQ(host_data_dir(), exe.parent_path().parent_path().string() + "/share/qx/");
  EXPECT_EQ(host_program_data_file(exe.filename().string()), exe.string());
  EXPECT_EQ(host_program_data_file("NO-SUCH.HLP"), "");
}

}  // namespace

// A file that runs or takes over keys when found must be the user's own (or root's) and
// writable by nobody else; a link counts as what it points to, and as foreign when made by
// another user.
TEST(HostFileTrust, OwnerAndModeDecide) {
  const fs::path dir = fs::temp_directory_path() / ("qx-trust-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const bool root = geteuid() == 0;
  struct Case {
    const char* name;
    mode_t mode;
    bool foreign;  // owned by uid 65534 (only root can arrange it)
    int want;
  };
  const Case cases[] = {
      {"own", 0644, false, 0},
      {"own-exec", 0700, false, 0},
      {"group-writable", 0664, false, DOS_TRUST_WRITABLE},
      {"world-writable", 0646, false, DOS_TRUST_WRITABLE},
      {"foreign", 0644, true, DOS_TRUST_FOREIGN},
      {"foreign-writable", 0666, true, DOS_TRUST_FOREIGN},
  };
  for (const Case& c : cases) {
    if (c.foreign && !root) continue;
    const std::string p = (dir / c.name).string();
    std::ofstream(p) << "echo hi\n";
    ASSERT_EQ(chmod(p.c_str(), c.mode), 0);
    if (c.foreign) {
      ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(host_file_trust(p), c.want) << c.name;
  }
  EXPECT_EQ(host_file_trust((dir / "missing").string()), -1);
  // A link of the user's own counts as its target.
  fs::create_symlink(dir / "group-writable", dir / "link-to-writable");
  EXPECT_EQ(host_file_trust((dir / "link-to-writable").string()), DOS_TRUST_WRITABLE);
  fs::create_symlink(dir / "own", dir / "link-to-own");
  EXPECT_EQ(host_file_trust((dir / "link-to-own").string()), 0);
  if (root) {
    // Another user's link to a file of the user's own: that user chose what runs.
    ASSERT_EQ(lchown((dir / "link-to-own").c_str(), 65534, 65534), 0);
    EXPECT_EQ(host_file_trust((dir / "link-to-own").string()), DOS_TRUST_FOREIGN);
  }
  fs::remove_all(dir);
}
