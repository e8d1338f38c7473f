// Critical disk errors: the handler's question, the flag protocol, the drive dialog, and a
// write-protected disk met by make directory.
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "drive_fixture.h"
#include "fileops.h"

namespace {

int g_other_calls = 0;
int other_hook(int, int, bool) {
  ++g_other_calls;
  return DOS_CRIT_FAIL;
}

bool played_tone() {
  for (auto& t : hl_tones())
    if (t.second) return true;
  return false;
}

class DiskErrors : public DriveTest {
 protected:
  void TearDown() override {
    error_handler_install(false);
    dos_set_critical_hook(nullptr);
    DriveTest::TearDown();
  }
};

TEST_F(DiskErrors, WithoutTheBoxTheFlagTellsAndTheCallFails) {
  settings.options &= ~(OPT_ERROR_BOX | OPT_DISK_ERROR);
  EXPECT_EQ(critical_error(DOS_CRIT_NOT_READY, 0, false), DOS_CRIT_FAIL);
  EXPECT_TRUE(disk_error_happened());
  EXPECT_EQ(disk_error_drive(), 0);
  EXPECT_STREQ(disk_error_text(), "Drive not ready");
  EXPECT_EQ(settings.critical_error[0], 0);
  EXPECT_EQ(settings.critical_error[1], DOS_CRIT_NOT_READY);
  disk_error_clear();
  EXPECT_FALSE(disk_error_happened());
  critical_error(99, 3, true);
  EXPECT_STREQ(disk_error_text(), "General failure") << "an unknown code";
  EXPECT_EQ(disk_error_drive(), 3);
  EXPECT_EQ(box_current(), box_base()) << "nothing was asked";
}

TEST_F(DiskErrors, InstallAndRemove) {
  dos_set_critical_hook(other_hook);
  settings.options &= ~OPT_ERROR_BOX;
  error_handler_install(true);
  error_handler_install(true);
  EXPECT_TRUE(settings.options & OPT_ERROR_BOX);
  EXPECT_EQ(dos_set_critical_hook(critical_error), critical_error);
  error_handler_install(false);
  EXPECT_EQ(dos_set_critical_hook(nullptr), other_hook) << "the earlier handler is back";
}

TEST_F(DiskErrors, TheQuestionBox) {
  struct Case {
    uint16_t key;
    int answer;
    bool flag;
  } cases[] = {{K_ENTER, DOS_CRIT_RETRY, false}, {0x1E61, DOS_CRIT_FAIL, true},
               {K_ESC, DOS_CRIT_FAIL, true}, {K_RIGHT, DOS_CRIT_FAIL, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    settings.options = (settings.options | OPT_ERROR_BOX) & ~OPT_DISK_ERROR;
    hl_key('x');  // typed ahead: thrown away with the tune
    then([] {});  // the discard looks for more keys once
    then([&c] {
      EXPECT_TRUE(on_screen("Error on drive C:"));
      EXPECT_TRUE(on_screen("\"Write protection\""));
      EXPECT_TRUE(on_screen(" Error "));
      EXPECT_TRUE(on_screen(" Retry ") && on_screen(" Abort "));
      hl_key(c.key);
      if (c.key == K_RIGHT) hl_key(K_ENTER);
    });
    EXPECT_EQ(critical_error(DOS_CRIT_WRITE_PROTECT, 2, true), c.answer);
    EXPECT_EQ(disk_error_happened(), c.flag);
    EXPECT_TRUE(played_tone());
    EXPECT_EQ(steps_left(), 0);
    EXPECT_EQ(box_current(), box_base());
  }
}

class RetryDialog : public DiskErrors {
 protected:
  void SetUp() override {
    DiskErrors::SetUp();
    map_c(disk, "D=" + other_.root());
    settings.options &= ~OPT_ERROR_BOX;
    critical_error(DOS_CRIT_NOT_READY, 2, false);
  }
  TempTree other_;
};

TEST_F(RetryDialog, TheWindowAndAnotherDrive) {
  other_.dir("SUB");
  ASSERT_EQ(dos_chdir("D:\\SUB"), 0);
  Panel& p = panel_records[0];
  p.flags = PF_FILE_LIST;
  then([] {});
  then([] {
    // Rows 7-12, columns 18-62 on a 25-row screen.
    EXPECT_EQ(hl_char(7, 18), 0xC9);
    EXPECT_EQ(hl_char(12, 62), 0xBC);
    EXPECT_NE(hl_row(7).find(" Error "), std::string::npos);
    EXPECT_EQ(hl_text(8, 20, 35), "        Can't read disk in drive C:");
    EXPECT_EQ(hl_attr(8, 53), make_attr(4, 14)) << "the letter in the error foreground";
    EXPECT_EQ(hl_attr(8, 40), make_attr(4, 15));
    EXPECT_EQ(hl_text(9, 32, 15), "Drive not ready");
    EXPECT_EQ(hl_attr(9, 32), make_attr(4, 14));
    EXPECT_EQ(hl_text(10, 20, 41), "  Press ENTER to try again, ESC to abort,");
    EXPECT_EQ(hl_text(11, 20, 41), "or enter a different drive letter here C:");
    hl_type("q");  // no such drive: refused, asked again
    hl_key(K_ENTER);
  });
  then([] {});
  then([] {
    EXPECT_EQ(hl_text(11, 59, 1), "C") << "asked again with the failing drive";
    hl_type("d");
    hl_key(K_ENTER);
  });
  EXPECT_EQ(disk_retry_dialog(&p), 1);
  EXPECT_EQ(steps_left(), 0);
  const uint16_t drive = p.drive;  // packed: copied before gtest takes a reference
  EXPECT_EQ(drive, 4);
  EXPECT_STREQ(p.path, "D:\\SUB");
  EXPECT_EQ(p.flags & (PF_ON | PF_REDRAW | PF_REREAD), uint32_t{PF_ON | PF_REDRAW | PF_REREAD});
  EXPECT_EQ(dos_get_drive(), 3);
  EXPECT_FALSE(disk_error_happened());
  EXPECT_EQ(box_current(), box_base());
}

TEST_F(RetryDialog, EnterRetriesTheDriveAndEscGivesUp) {
  Panel& p = panel_records[0];
  then([] {});
  then_keys({K_ENTER});
  EXPECT_EQ(disk_retry_dialog(&p), 1);
  EXPECT_STREQ(p.path, "C:\\");
  then([] {});
  then_keys({K_ESC});
  p.flags = 0;
  EXPECT_EQ(disk_retry_dialog(&p), 0);
  const uint32_t flags = p.flags;
  EXPECT_EQ(flags, 0u);
}

// Mount rights in a mount namespace of this test process only, so no mount outlives it.
std::string private_mounts() {
  static std::string why = [] {
    auto put = [](const char* path, const std::string& text) {
      std::ofstream f(path);
      f << text;
      return bool(f.flush());
    };
    if (unshare(CLONE_NEWNS) != 0) {
      uid_t uid = getuid();
      gid_t gid = getgid();
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("no mount namespace");
      put("/proc/self/setgroups", "deny");
      if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
          !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return std::string("no uid map");
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("mounts cannot be made private");
    return std::string();
  }();
  return why;
}

class WriteProtected : public DiskErrors {
 protected:
  void SetUp() override {
    DiskErrors::SetUp();
    why_ = private_mounts();
    if (why_.empty() && mount("qxtest", disk.root().c_str(), "tmpfs", MS_RDONLY, "size=1m") != 0)
      why_ = std::string("tmpfs: ") + strerror(errno);
    if (!why_.empty()) GTEST_SKIP() << why_;
    mounted_ = true;
    map_c(disk);
    error_handler_install(true);
  }
  void TearDown() override {
    if (mounted_) umount2(disk.root().c_str(), MNT_DETACH);
    DiskErrors::TearDown();
  }
  void writable() { mount(nullptr, disk.root().c_str(), nullptr, MS_REMOUNT, nullptr); }
  std::string why_;
  bool mounted_ = false;
};

TEST_F(WriteProtected, MakeDirectoryRetriedAfterTheDiskBecameWritable) {
  Panel& p = panel_records[0];
  then([] { hl_type("NEWDIR"); });
  then_keys({K_ENTER});
  then([] {});
  then([this] {
    EXPECT_TRUE(on_screen("Error on drive C:"));
    EXPECT_TRUE(on_screen("\"Write protection\""));
    writable();
    hl_key(K_ENTER);  // Retry
  });
  EXPECT_EQ(make_directory(&p), 0);
  EXPECT_EQ(steps_left(), 0);
  EXPECT_TRUE(disk.exists("NEWDIR"));
  EXPECT_STREQ(p.land_on, "NEWDIR");
}

TEST_F(WriteProtected, AbortFailsTheCommand) {
  Panel& p = panel_records[0];
  then([] { hl_type("NEWDIR"); });
  then_keys({K_ENTER});
  then([] {});
  then_keys({K_ESC});
  then([] {
    EXPECT_TRUE(on_screen("Unable to create the directory"));
    hl_key(K_ENTER);
  });
  EXPECT_EQ(make_directory(&p), -2);
  EXPECT_EQ(steps_left(), 0);
  EXPECT_FALSE(disk.exists("NEWDIR"));
  EXPECT_TRUE(disk_error_happened());
}

}  // namespace
