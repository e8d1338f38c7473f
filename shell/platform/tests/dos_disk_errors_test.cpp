// Disk errors: a read-only mount and a full disk, the critical-error hook, the errno table.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "dos.h"
#include "dos_errors.h"
#include "dos_test_tree.h"

namespace {

bool write_file(const char* path, const std::string& text) {
  std::ofstream f(path);
  f << text;
  return bool(f.flush());
}

// Mount rights in a mount namespace of this test process only, so that no mount outlives it.
// Without root, a user namespace gives them. Returns "" or why it is impossible.
std::string private_mounts() {
  static std::string why = [] {
    if (unshare(CLONE_NEWNS) != 0) {
      uid_t uid = getuid();
      gid_t gid = getgid();
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::string("no mount namespace: ") + strerror(errno);
      write_file("/proc/self/setgroups", "deny");
      if (!write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
          !write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return std::string("no uid map in the user namespace");
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("mounts cannot be made private: ") + strerror(errno);
    return std::string();
  }();
  return why;
}

// A small tmpfs over a directory, taken away before the directory is removed.
class Tmpfs {
 public:
  Tmpfs(const std::string& dir, const char* options) : dir_(dir) {
    why_ = private_mounts();
    if (why_.empty() && mount("qxtest", dir.c_str(), "tmpfs", 0, options) != 0)
      why_ = std::string("tmpfs: ") + strerror(errno);
  }
  ~Tmpfs() {
    if (why_.empty()) umount2(dir_.c_str(), MNT_DETACH);
  }
  const std::string& why() const { return why_; }
  bool read_only(bool on) {
    unsigned long flags = MS_REMOUNT | (on ? MS_RDONLY : 0);
    return mount(nullptr, dir_.c_str(), nullptr, flags, nullptr) == 0;
  }

 private:
  std::string dir_, why_;
};

struct Call {
  int code, drive;
  bool writing;
};
std::vector<Call> g_calls;
std::function<int()> g_answer;
DosFind g_find;

int recording_hook(int code, int drive, bool writing) {
  g_calls.push_back({code, drive, writing});
  return g_answer();
}

class DiskErrors : public ::testing::Test {
 protected:
  void TearDown() override {
    dos_set_critical_hook(nullptr);
    g_calls.clear();
    dos_close_all();
  }
  TempTree t;
};

struct Op {
  const char* name;
  std::function<int()> run;
};

std::vector<Op> writing_ops() {
  return {
      {"create", [] { return dos_create("C:\\NEW.TXT", DOS_A_ARCHIVE); }},
      {"open for writing", [] { return dos_open("C:\\EXIST.TXT", DOS_OPEN_WRITE); }},
      {"make directory", [] { return dos_mkdir("C:\\NEWDIR"); }},
      {"remove directory", [] { return dos_rmdir("C:\\SUB"); }},
      {"delete", [] { return dos_delete("C:\\EXIST.TXT"); }},
      {"rename", [] { return dos_rename("C:\\EXIST.TXT", "C:\\OTHER.TXT"); }},
      {"set read-only", [] { return dos_set_attr("C:\\EXIST.TXT", DOS_A_RDONLY); }},
      {"set system", [] { return dos_set_attr("C:\\EXIST.TXT", DOS_A_SYSTEM); }},
  };
}

}  // namespace

TEST_F(DiskErrors, ReadOnlyMountIsWriteProtected) {
  t.dir("ro");
  Tmpfs fs(t.path("ro"), "size=1m");
  if (!fs.why().empty()) GTEST_SKIP() << "skipped, mounting is impossible here: " << fs.why();
  t.file("ro/EXIST.TXT", "data");
  t.dir("ro/SUB");
  ASSERT_TRUE(fs.read_only(true));
  dos_init_drives("C=" + t.path("ro"), "", t.path("ro"));

  for (auto& op : writing_ops())
    EXPECT_EQ(op.run(), -(DOS_E_CRITICAL_BASE + DOS_CRIT_WRITE_PROTECT)) << op.name;

  dos_set_critical_hook(recording_hook);
  g_answer = [] { return DOS_CRIT_FAIL; };
  for (auto& op : writing_ops()) {
    g_calls.clear();
    EXPECT_EQ(op.run(), -DOS_E_FAIL_CRITICAL) << op.name;
    ASSERT_EQ(g_calls.size(), 1u) << op.name;
    EXPECT_EQ(g_calls[0].code, DOS_CRIT_WRITE_PROTECT);
    EXPECT_EQ(g_calls[0].drive, 2);
    EXPECT_TRUE(g_calls[0].writing);
  }
  // Abort and ignore fail the call too.
  for (int answer : {DOS_CRIT_ABORT, DOS_CRIT_IGNORE}) {
    g_answer = [answer] { return answer; };
    EXPECT_EQ(dos_create("C:\\NEW.TXT", 0), -DOS_E_FAIL_CRITICAL);
  }
  // Retry repeats the call as long as it is asked to.
  g_calls.clear();
  g_answer = [] { return g_calls.size() < 3 ? DOS_CRIT_RETRY : DOS_CRIT_FAIL; };
  EXPECT_EQ(dos_mkdir("C:\\NEWDIR"), -DOS_E_FAIL_CRITICAL);
  EXPECT_EQ(g_calls.size(), 3u);
  // Reading needs no writing.
  int h = dos_open("C:\\EXIST.TXT", DOS_OPEN_READ);
  ASSERT_GE(h, 5);
  char buf[8];
  EXPECT_EQ(dos_read(h, buf, sizeof buf), 4);
  dos_close(h);
  EXPECT_EQ(find_all("C:\\*.*", DOS_A_ALL), "EXIST.TXT SUB");
  // The user removes the write protection and answers retry: the call goes through.
  g_calls.clear();
  g_answer = [&fs] { return fs.read_only(false) ? DOS_CRIT_RETRY : DOS_CRIT_FAIL; };
  h = dos_create("C:\\NEW.TXT", DOS_A_ARCHIVE);
  EXPECT_GE(h, 5);
  EXPECT_EQ(g_calls.size(), 1u);
  dos_close(h);
  EXPECT_TRUE(t.exists("ro/NEW.TXT"));
}

TEST_F(DiskErrors, FullDiskGivesShortWrites) {
  t.dir("small");
  Tmpfs fs(t.path("small"), "size=64k");
  if (!fs.why().empty()) GTEST_SKIP() << "skipped, mounting is impossible here: " << fs.why();
  dos_init_drives("C=" + t.path("small"), "", t.path("small"));
  dos_set_critical_hook(recording_hook);
  g_answer = [] { return DOS_CRIT_FAIL; };
  int h = dos_create("C:\\BIG.BIN", DOS_A_ARCHIVE);
  ASSERT_GE(h, 5);
  std::vector<char> block(5000, 'x');
  long total = 0;
  int n, writes = 0;
  while ((n = dos_write(h, block.data(), static_cast<int>(block.size()))) ==
         static_cast<int>(block.size()))
    total += n, ++writes;
  EXPECT_GE(n, 0);  // a short count, never an error
  EXPECT_LT(n, static_cast<int>(block.size()));
  total += n;
  EXPECT_GE(total, 32 * 1024);
  EXPECT_LE(total, 64 * 1024);
  EXPECT_EQ(dos_write(h, block.data(), 100), 0);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_TRUE(g_calls.empty());
  DosSpace s;
  ASSERT_EQ(dos_disk_space(2, s), 0);
  EXPECT_LT(s.free_bytes, 4096u);
  EXPECT_EQ(s.total_bytes, 64u * 1024);
  // Deleting the partial file makes room again.
  EXPECT_EQ(dos_delete("C:\\BIG.BIN"), 0);
  h = dos_create("C:\\SMALL.TXT", DOS_A_ARCHIVE);
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos_write(h, "ok", 2), 2);
  dos_close(h);
}

// What a panel and the commands do on a drive, each with the result it has on a sound drive.
std::vector<Op> drive_ops() {
  return {
      {"read the current directory", [] { return dos_find_first("D:*.*", DOS_A_ALL, g_find); }},
      {"read the root", [] { return dos_find_first("D:\\*.*", DOS_A_ALL, g_find); }},
      {"read below", [] { return dos_find_first("D:\\SUB\\DEEP\\*.*", DOS_A_ALL, g_find); }},
      {"change directory", [] { return dos_chdir("D:\\SUB"); }},
      {"open", [] { return dos_open("D:\\SUB\\F.TXT", DOS_OPEN_READ); }},
      {"make directory", [] { return dos_mkdir("D:\\SUB\\NEW"); }},
      {"disk space",
       [] {
         DosSpace sp;
         return dos_disk_space(3, sp);
       }},
  };
}

// The drive's root goes while the drive is mapped and known: every call is "not ready".
void expect_not_ready(const char* how) {
  for (auto& op : drive_ops())
    EXPECT_EQ(op.run(), -(DOS_E_CRITICAL_BASE + DOS_CRIT_NOT_READY)) << how << ": " << op.name;
  dos_set_critical_hook(recording_hook);
  g_answer = [] { return DOS_CRIT_FAIL; };
  g_calls.clear();
  EXPECT_EQ(dos_find_first("D:*.*", DOS_A_ALL, g_find), -DOS_E_FAIL_CRITICAL) << how;
  ASSERT_EQ(g_calls.size(), 1u) << how;
  EXPECT_EQ(g_calls[0].code, DOS_CRIT_NOT_READY);
  EXPECT_EQ(g_calls[0].drive, 3);
  // Other drives are not touched.
  EXPECT_EQ(find_all("C:\\*.*", 0), "") << how;
  EXPECT_EQ(dos_find_first("C:\\NODIR\\*.*", DOS_A_ALL, g_find), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(g_calls.size(), 1u) << how;
}

void fill_drive(const TempTree& t, const std::string& rel) {
  t.dir(rel + "/SUB");
  t.dir(rel + "/SUB/DEEP");
  t.file(rel + "/SUB/F.TXT");
}

TEST_F(DiskErrors, DriveWhoseRootWentIsNotReady) {
  t.dir("c");
  t.dir("d");
  fill_drive(t, "d");
  dos_init_drives("C=" + t.path("c") + ";D=" + t.path("d"), "", t.path("c"));
  // Missing names on a drive in place stay ordinary errors.
  EXPECT_EQ(dos_find_first("D:\\NODIR\\*.*", DOS_A_ALL, g_find), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(dos_open("D:\\NONE.TXT", DOS_OPEN_READ), -DOS_E_FILE_NOT_FOUND);
  for (auto& op : drive_ops()) EXPECT_GE(op.run(), 0) << op.name;
  dos_close_all();
  ASSERT_EQ(dos_rmdir("D:\\SUB\\NEW"), 0);
  ASSERT_EQ(dos_chdir("D:\\"), 0);

  ASSERT_EQ(rename(t.path("d").c_str(), t.path("d-away").c_str()), 0);
  expect_not_ready("removed");
  // The user puts it back and answers retry: the call goes through.
  g_calls.clear();
  g_answer = [&] {
    return rename(t.path("d-away").c_str(), t.path("d").c_str()) == 0 ? DOS_CRIT_RETRY
                                                                      : DOS_CRIT_FAIL;
  };
  EXPECT_EQ(find_all("D:\\SUB\\*.*", DOS_A_ALL), ". .. DEEP F.TXT");
  EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(DiskErrors, DriveWhoseFileSystemWasUnmountedIsNotReady) {
  t.dir("c");
  t.dir("d");
  auto fs = std::make_unique<Tmpfs>(t.path("d"), "size=1m");
  if (!fs->why().empty()) GTEST_SKIP() << "skipped, mounting is impossible here: " << fs->why();
  fill_drive(t, "d");
  dos_init_drives("C=" + t.path("c") + ";D=" + t.path("d"), "", t.path("c"));
  for (auto& op : drive_ops()) EXPECT_GE(op.run(), 0) << op.name;
  dos_close_all();
  fs.reset();  // the directory under it is empty
  expect_not_ready("unmounted");
  // Another file system mounted there is the drive's new disk.
  fs = std::make_unique<Tmpfs>(t.path("d"), "size=1m");
  ASSERT_EQ(fs->why(), "");
  t.file("d/NEW.TXT");
  EXPECT_EQ(find_all("D:\\*.*", 0), "NEW.TXT");
}

TEST(ErrnoTable, CriticalCodesAndDosErrors) {
  struct {
    int err, critical, dos;
  } cases[] = {
      {EROFS, DOS_CRIT_WRITE_PROTECT, 0}, {ENODEV, DOS_CRIT_UNKNOWN_UNIT, 0},
      {ENXIO, DOS_CRIT_NOT_READY, 0},     {ENOMEDIUM, DOS_CRIT_NOT_READY, 0},
      {ESTALE, DOS_CRIT_NOT_READY, 0},    {EIO, DOS_CRIT_GENERAL_FAILURE, 0},
      {ENOENT, -1, DOS_E_FILE_NOT_FOUND}, {ENOTDIR, -1, DOS_E_PATH_NOT_FOUND},
      {EACCES, -1, DOS_E_ACCESS_DENIED},  {EPERM, -1, DOS_E_ACCESS_DENIED},
      {EEXIST, -1, DOS_E_ACCESS_DENIED},  {ENOTEMPTY, -1, DOS_E_DIR_NOT_EMPTY},
      {EMFILE, -1, DOS_E_TOO_MANY_OPEN},  {ENOSPC, -1, DOS_E_DISK_FULL},
      {EXDEV, -1, DOS_E_NOT_SAME_DEVICE},
  };
  for (auto& c : cases) {
    EXPECT_EQ(dos_critical_code(c.err), c.critical) << strerror(c.err);
    if (c.critical < 0) {
      EXPECT_EQ(dos_error_number(c.err), c.dos) << strerror(c.err);
    }
  }
}
