// Searches reuse what earlier searches learnt (the directories on the way, the facts of "."
// and ".."): what they give must stay what a search of services that know nothing gives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "dos.h"
#include "dos_test_tree.h"

namespace {

// The "." and ".." records of a directory, as text.
std::string dots(const std::string& dir) {
  DosFind f;
  std::string out;
  for (int r = dos_find_first(dir + "\\*.*", DOS_A_ALL, f); r == 0; r = dos_find_next(f)) {
    if (f.name[0] != '.') continue;
    char line[80];
    std::snprintf(line, sizeof line, "%s attr %02x host %02x %04x %04x; ", f.name, f.attr, f.host,
                  f.date, f.time);
    out += line;
  }
  return out;
}

class SearchReuse : public ::testing::Test {
 protected:
  void SetUp() override {
    t.dir("DIR1");
    t.dir("DIR1/SUB");
    t.dir(".hdir");
    t.dir(".hdir/IN");
    t.dir("Long directory name");
    t.dir("Long directory name/IN");
    EXPECT_EQ(symlink("DIR1", t.path("LINKDIR").c_str()), 0);
    for (int i = 0; i < 7; ++i) {
      t.dir("CASE" + std::to_string(i));
      t.dir("CASE" + std::to_string(i) + "/SUB");
    }
    map();
    // Changes of these directories from now on lie beyond a tick of the file system's clock,
    // so the facts learnt below are kept and the changes must be noticed all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
  }
  void map() { dos_init_drives("C=" + t.root(), "", t.root()); }
  // What services that know nothing give.
  std::string fresh(const std::string& dir) {
    map();
    return dots(dir);
  }
  // What they give after coming down to the directory as a walk does: each directory is
  // searched when the search of its parent has just found it.
  std::string learnt(const std::string& dir) {
    map();
    std::string at = "C:";
    for (size_t i = 3; i <= dir.size(); ++i) {
      if (i < dir.size() && dir[i] != '\\') continue;
      const std::string name = dir.substr(at.size() + 1, i - at.size() - 1);
      DosFind f;
      for (int r = dos_find_first(at + "\\*.*", DOS_A_ALL, f); r == 0; r = dos_find_next(f))
        if (name == f.name) dots(at + "\\" + name);
      at += "\\" + name;
    }
    return dots(dir);
  }
  std::string alias(const std::string& host_name) { return aliases_in("C:")[host_name]; }
  TempTree t;
};

}  // namespace

TEST_F(SearchReuse, DotsAreThoseOfAFreshSearch) {
  const std::string hdir = "C:\\" + alias(".hdir"), longdir = "C:\\" + alias("Long directory name");
  const std::string dirs[] = {"C:\\DIR1", "C:\\DIR1\\SUB", "C:\\LINKDIR",   "C:\\LINKDIR\\SUB",
                              hdir,       hdir + "\\IN",   longdir + "\\IN"};
  for (const std::string& dir : dirs) {
    const std::string want = fresh(dir);
    ASSERT_NE(want, "") << dir;
    EXPECT_EQ(learnt(dir), want) << dir;
  }
  // A hidden name hides the entry, not its ".": as the fresh search has it.
  EXPECT_EQ(fresh(hdir).find("attr 12"), std::string::npos);
}

TEST_F(SearchReuse, ChangesOfTheDirectoryShowInItsDots) {
  struct Change {
    const char* what;
    std::function<void(const std::string& dos, const std::string& host)> make;
  } changes[] = {
      {"attributes set here",
       [](auto& dos, auto&) { ASSERT_EQ(dos_set_attr(dos, DOS_A_HIDDEN | DOS_A_SYSTEM), 0); }},
      {"read-only set here",
       [](auto& dos, auto&) { ASSERT_EQ(dos_set_attr(dos, DOS_A_RDONLY), 0); }},
      {"read-only on the host", [](auto&, auto& host) { chmod(host.c_str(), 0555); }},
      {"xattr on the host",
       [](auto&, auto& host) { setxattr(host.c_str(), "user.DOSATTRIB", "0x4", 3, 0); }},
      {"older on the host",
       [](auto&, auto& host) {
         struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
         utimensat(AT_FDCWD, host.c_str(), times, 0);
       }},
      {"an entry made here", [](auto& dos, auto&) { ASSERT_EQ(dos_mkdir(dos + "\\NEW"), 0); }},
      {"an entry made on the host",
       [](auto&, auto& host) { mkdir((host + "/NEW").c_str(), 0755); }},
  };
  int n = 0;
  for (auto& c : changes) {
    const std::string dos = "C:\\CASE" + std::to_string(n++), sub = dos + "\\SUB";
    std::string host;
    ASSERT_EQ(dos_host_path(dos, host), 0);
    // The directory's own "." and, one level down, its "..", both learnt before the change;
    // the directory below is searched again first.
    learnt(sub);
    c.make(dos, host);
    const std::string below = dots(sub), own = dots(dos);
    EXPECT_EQ(own, fresh(dos)) << c.what;
    EXPECT_EQ(below, fresh(sub)) << c.what;
  }
}

TEST_F(SearchReuse, PathsLearntFollowTheHost) {
  DosFind f;
  ASSERT_EQ(dos_find_first("C:\\DIR1\\SUB\\*.*", DOS_A_DIR, f), 0);
  // Renamed behind the services' back: the old path is gone, the new one is there.
  ASSERT_EQ(rename(t.path("DIR1").c_str(), t.path("OTHER").c_str()), 0);
  EXPECT_EQ(dos_find_first("C:\\DIR1\\SUB\\*.*", DOS_A_DIR, f), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(dos_find_first("C:\\DIR1\\*.*", DOS_A_DIR, f), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(find_all("C:\\OTHER\\SUB\\*.*", DOS_A_DIR), ". ..");
  EXPECT_EQ(find_all("c:\\other\\sub\\*.*", DOS_A_DIR), ". ..");
  // A directory become a file.
  ASSERT_EQ(rmdir(t.path("OTHER/SUB").c_str()), 0);
  t.file("OTHER/SUB");
  EXPECT_EQ(dos_find_first("C:\\OTHER\\SUB\\*.*", DOS_A_DIR, f), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(find_all("C:\\OTHER\\*.*", DOS_A_DIR), ". .. SUB");
  // The cache file's name in the root is no directory, whatever the root holds.
  t.dir("TREEINFO.QXD");
  EXPECT_EQ(dos_find_first("C:\\TREEINFO.QXD\\*.*", DOS_A_DIR, f), -DOS_E_PATH_NOT_FOUND);
  // The drive mapped elsewhere: nothing learnt on the old map is used.
  TempTree other;
  other.dir("OTHER");
  dos_init_drives("C=" + other.root(), "", other.root());
  EXPECT_EQ(find_all("C:\\OTHER\\*.*", DOS_A_DIR), ". ..");
  EXPECT_EQ(dos_find_first("C:\\OTHER\\SUB\\*.*", DOS_A_DIR, f), -DOS_E_PATH_NOT_FOUND);
}
