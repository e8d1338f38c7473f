// find first / find next over a real tree: attribute masks, patterns, links, vanishing files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>

#include "dos.h"
#include "dos_test_tree.h"

namespace {

class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.file("FILE.TXT", "12345");
    t.file("ro.txt", "", 0444);
    t.file(".hidden");
    t.file("HID.TXT");
    t.file("SYS.BIN");
    t.dir("DIR1");
    t.file("DIR1/INNER.TXT");
    t.dir(".hdir");
    EXPECT_EQ(symlink("DIR1", t.path("LINKDIR").c_str()), 0);
    EXPECT_EQ(symlink("nowhere", t.path("DANGLING").c_str()), 0);
    mkfifo(t.path("FIFO").c_str(), 0644);
    dos_init_drives("C=" + t.root() + ":MY DISK", "", t.root());
    ASSERT_EQ(dos_set_attr("C:\\HID.TXT", DOS_A_HIDDEN | DOS_A_ARCHIVE), 0);
    ASSERT_EQ(dos_set_attr("C:\\SYS.BIN", DOS_A_SYSTEM), 0);
  }
  TempTree t;
};

bool found(std::string_view pattern, uint8_t mask, DosFind& out, std::string_view name) {
  for (int r = dos_find_first(pattern, mask, out); r == 0; r = dos_find_next(out))
    if (name == out.name) return true;
  return false;
}

}  // namespace

TEST_F(FindTest, AttributeMaskRules) {
  struct Case {
    const char* pattern;
    uint8_t mask;
    const char* want;
  } cases[] = {
      {"C:\\*.*", 0, "DANGLING FIFO FILE.TXT RO.TXT"},
      {"C:\\*.*", DOS_A_RDONLY | DOS_A_ARCHIVE, "DANGLING FIFO FILE.TXT RO.TXT"},
      {"C:\\*.*", DOS_A_DIR, "DANGLING DIR1 FIFO FILE.TXT LINKDIR RO.TXT"},
      {"C:\\*.*", DOS_A_HIDDEN, "DANGLING FIFO FILE.TXT HID.TXT HIDDE~?? RO.TXT"},
      {"C:\\*.*", DOS_A_SYSTEM, "DANGLING FIFO FILE.TXT RO.TXT SYS.BIN"},
      {"C:\\*.*", DOS_A_VOLUME, "MY DISK"},
      {"C:\\*.*", DOS_A_HIDDEN | DOS_A_DIR,
       "DANGLING DIR1 FIFO FILE.TXT HDIR~?? HID.TXT HIDDE~?? LINKDIR RO.TXT"},
      {"C:\\*.*", DOS_A_ALL,
       "DANGLING DIR1 FIFO FILE.TXT HDIR~?? HID.TXT HIDDE~?? LINKDIR MY DISK RO.TXT SYS.BIN"},
      {"C:\\DIR1\\*.*", DOS_A_DIR, ". .. INNER.TXT"},
      {"C:\\DIR1\\*.*", 0, "INNER.TXT"},
      {"C:\\LINKDIR\\*.*", 0, "INNER.TXT"},
      {"C:\\*.TXT", DOS_A_ALL, "FILE.TXT HID.TXT RO.TXT"},
      {"C:\\F???.*", 0, "FIFO FILE.TXT"},
      {"C:\\F?", 0, ""},
      {"C:\\FIF??", 0, "FIFO"},
      {"C:\\*", DOS_A_DIR, "DANGLING DIR1 FIFO LINKDIR"},
      {"C:\\*.", DOS_A_DIR, "DANGLING DIR1 FIFO LINKDIR"},
      {"C:\\D*X.*", DOS_A_DIR, "DANGLING DIR1"},
      {"C:\\*.T*", 0, "FILE.TXT RO.TXT"},
      {"C:\\file.txt", 0, "FILE.TXT"},
      {"C:\\HID.TXT", 0, ""},
      {"C:\\HID.TXT", DOS_A_HIDDEN, "HID.TXT"},
      {"*.txt", 0, "FILE.TXT RO.TXT"},
      {"C:*.TXT", 0, "FILE.TXT RO.TXT"},
      {"C:/DIR1/*.*", 0, "INNER.TXT"},
  };
  for (auto& c : cases) {
    std::string got = find_all(c.pattern, c.mask);
    std::string want = c.want;
    // Hash characters of aliases are taken from what was found.
    ASSERT_EQ(got.size(), want.size()) << c.pattern << " mask " << int(c.mask) << ": " << got;
    for (size_t i = 0; i < want.size(); ++i) {
      if (want[i] != '?') {
        EXPECT_EQ(got[i], want[i]) << c.pattern << ": " << got;
      }
    }
  }
}

TEST_F(FindTest, DriveAloneSearchesItsCurrentDirectory) {
  ASSERT_EQ(dos_chdir("C:\\DIR1"), 0);
  EXPECT_EQ(find_all("C:*.*", 0), "INNER.TXT");
  EXPECT_EQ(find_all("C:*.*", DOS_A_DIR), ". .. INNER.TXT");
  EXPECT_EQ(find_all("*.TXT", 0), "INNER.TXT");
}

TEST_F(FindTest, RecordFields) {
  DosFind f;
  ASSERT_TRUE(found("C:\\*.*", DOS_A_ALL, f, "FILE.TXT"));
  EXPECT_EQ(f.attr, DOS_A_ARCHIVE);
  EXPECT_EQ(f.size, 5u);
  EXPECT_EQ(f.size64, 5u);
  EXPECT_GE(f.date >> 9, 40);  // written this century
  ASSERT_TRUE(found("C:\\*.*", DOS_A_ALL, f, "RO.TXT"));
  EXPECT_EQ(f.attr, DOS_A_RDONLY | DOS_A_ARCHIVE);
  ASSERT_TRUE(found("C:\\*.*", DOS_A_ALL, f, "SYS.BIN"));
  EXPECT_EQ(f.attr, DOS_A_SYSTEM);
  ASSERT_TRUE(found("C:\\*.*", DOS_A_ALL, f, "DIR1"));
  EXPECT_EQ(f.attr, DOS_A_DIR);
  EXPECT_TRUE(dos_walk_may_enter(f));
  ASSERT_TRUE(found("C:\\*.*", DOS_A_ALL, f, "MY DISK"));
  EXPECT_EQ(f.attr, DOS_A_VOLUME);
  // The first entry of a root search with the label bit is the label.
  ASSERT_EQ(dos_find_first("C:\\*.*", DOS_A_ALL, f), 0);
  EXPECT_STREQ(f.name, "MY DISK");
}

TEST_F(FindTest, ASizesOnlySearchFindsTheSameWithoutTheStoredBits) {
  EXPECT_EQ(find_all("C:\\*.*", DOS_A_ALL | DOS_FIND_SIZES), find_all("C:\\*.*", DOS_A_ALL));
  DosFind f;
  ASSERT_TRUE(found("C:\\*.*", DOS_A_ALL | DOS_FIND_SIZES, f, "FILE.TXT"));
  EXPECT_EQ(f.size64, 5u);
  ASSERT_TRUE(found("C:\\*.*", DOS_A_ALL | DOS_FIND_SIZES, f, "SYS.BIN"));
  EXPECT_EQ(f.attr, DOS_A_ARCHIVE);
  ASSERT_TRUE(found("C:\\*.*", DOS_A_ALL | DOS_FIND_SIZES, f, "DIR1"));
  EXPECT_EQ(f.attr, DOS_A_DIR);
}

TEST_F(FindTest, ANamesSearchGivesFilesUnaskedAndTheirOpenFileTellsTheAttributes) {
  DosFind f;
  ASSERT_TRUE(found("C:\\*.*", DOS_A_ALL | DOS_FIND_NAMES, f, "SYS.BIN"));
  EXPECT_EQ(f.attr, DOS_A_ARCHIVE);
  EXPECT_EQ(f.size64, 0u);
  int h = dos_open_found(dos_found_ref(f), "C:\\SYS.BIN");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_handle_attr(h), DOS_A_SYSTEM);
  dos_close(h);
  ASSERT_TRUE(found("C:\\*.*", DOS_A_ALL | DOS_FIND_NAMES, f, "RO.TXT"));
  h = dos_open_found(dos_found_ref(f), "C:\\RO.TXT");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_handle_attr(h), DOS_A_RDONLY | DOS_A_ARCHIVE);
  dos_close(h);
  // Directories, links and devices are asked as ever.
  ASSERT_TRUE(found("C:\\*.*", DOS_A_ALL | DOS_FIND_NAMES, f, "DIR1"));
  EXPECT_EQ(f.attr, DOS_A_DIR);
  ASSERT_TRUE(found("C:\\*.*", DOS_A_ALL | DOS_FIND_NAMES, f, "FIFO"));
  EXPECT_EQ(f.host, DOS_HOST_SPECIAL);
}

TEST_F(FindTest, AFoundFileOpensAsFoundOrThroughItsPath) {
  DosFind f;
  ASSERT_TRUE(found("C:\\*.*", DOS_A_ALL, f, "FILE.TXT"));
  const DosFoundRef ref = dos_found_ref(f);
  char buf[8] = {};
  int h = dos_open_found(ref, "C:\\FILE.TXT");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_read(h, buf, sizeof buf), 5);
  dos_close(h);
  // The tables forgotten: the path is opened.
  dos_init_drives("C=" + t.root(), "", t.root());
  h = dos_open_found(ref, "C:\\FILE.TXT");
  EXPECT_GE(h, 0);
  dos_close(h);
  // Gone since it was found: so is its copy.
  ASSERT_TRUE(found("C:\\*.*", DOS_A_ALL, f, "FILE.TXT"));
  const DosFoundRef again = dos_found_ref(f);
  ASSERT_EQ(dos_delete("C:\\FILE.TXT"), 0);
  EXPECT_EQ(dos_open_found(again, "C:\\FILE.TXT"), -DOS_E_FILE_NOT_FOUND);
  ASSERT_TRUE(found("C:\\DIR1\\*.*", DOS_A_ALL, f, ".."));
  EXPECT_EQ(dos_found_ref(f).table, 0u) << "no entry to open";
}

TEST_F(FindTest, LinksAreReportedSoThatWalksStayOut) {
  DosFind f;
  ASSERT_TRUE(found("C:\\*.*", DOS_A_ALL, f, "LINKDIR"));
  EXPECT_EQ(f.attr, DOS_A_DIR);
  EXPECT_EQ(f.host, DOS_HOST_LINK);
  EXPECT_FALSE(dos_walk_may_enter(f));
  ASSERT_TRUE(found("C:\\*.*", DOS_A_ALL, f, "DANGLING"));
  EXPECT_EQ(f.host, DOS_HOST_LINK | DOS_HOST_DANGLING);
  EXPECT_EQ(f.size, 0u);
  EXPECT_EQ(dos_open("C:\\DANGLING", DOS_OPEN_READ), -DOS_E_FILE_NOT_FOUND);
  ASSERT_TRUE(found("C:\\*.*", DOS_A_ALL, f, "FIFO"));
  EXPECT_EQ(f.host, DOS_HOST_SPECIAL);
  EXPECT_EQ(dos_host_flags("C:\\LINKDIR"), DOS_HOST_LINK);
  EXPECT_EQ(dos_host_flags("C:\\DIR1"), 0);
  t.file("RUN.ME", "", 0755);
  EXPECT_EQ(dos_host_flags("C:\\RUN.ME"), DOS_HOST_EXEC);
  EXPECT_EQ(dos_host_flags("C:\\FILE.TXT"), 0);
}

TEST_F(FindTest, SearchOutlivesTheNameCache) {
  for (int i = 0; i < 5; ++i) t.file("DIR1/N" + std::to_string(i));
  for (int i = 0; i < 300; ++i) t.dir("D" + std::to_string(i));
  dos_init_drives("C=" + t.root(), "", t.root());
  DosFind f;
  std::set<std::string> names;
  ASSERT_EQ(dos_find_first("C:\\DIR1\\N*", 0, f), 0);
  names.insert(f.name);
  ASSERT_EQ(dos_find_next(f), 0);
  names.insert(f.name);
  // Reading many other directories pushes DIR1's table out of the cache.
  for (int i = 0; i < 300; ++i) {
    DosFind g;
    dos_find_first("C:\\D" + std::to_string(i) + "\\*.*", DOS_A_ALL, g);
  }
  while (dos_find_next(f) == 0) names.insert(f.name);
  EXPECT_EQ(names, (std::set<std::string>{"N0", "N1", "N2", "N3", "N4"}));
}

TEST(FindHost, OtherAndPseudoFileSystemsAreMarked) {
  dos_init_drives("C=/;P=/proc", "", "/");
  DosFind f;
  ASSERT_TRUE(found("C:\\*.*", DOS_A_DIR, f, "PROC"));
  EXPECT_TRUE(f.host & DOS_HOST_MOUNT);
  EXPECT_FALSE(dos_walk_may_enter(f));
  ASSERT_TRUE(found("P:\\*.*", DOS_A_DIR, f, "SYS"));
  EXPECT_TRUE(f.host & DOS_HOST_PSEUDO);
  EXPECT_FALSE(dos_walk_may_enter(f));
  EXPECT_EQ(dos_host_flags("P:\\"), DOS_HOST_PSEUDO);
}

TEST_F(FindTest, FilesThatVanishAreSkippedOrNotFound) {
  t.file("GONE1.TXT");
  t.file("GONE2.TXT");
  DosFind f;
  ASSERT_EQ(dos_find_first("C:\\G*.*", 0, f), 0);
  const std::string first = f.name;
  // Behind the services' back: both go before the search goes on or the file is opened.
  unlink(t.path("GONE1.TXT").c_str());
  unlink(t.path("GONE2.TXT").c_str());
  EXPECT_EQ(dos_find_next(f), -DOS_E_NO_MORE_FILES);
  EXPECT_EQ(dos_open("C:\\" + first, DOS_OPEN_READ), -DOS_E_FILE_NOT_FOUND);
  EXPECT_EQ(dos_find_next(f), -DOS_E_NO_MORE_FILES);
}

TEST_F(FindTest, ErrorsOfTheSearch) {
  DosFind f;
  EXPECT_EQ(dos_find_first("C:\\NOPE.*", DOS_A_ALL, f), -DOS_E_NO_MORE_FILES);
  EXPECT_EQ(dos_find_first("C:\\NOPE.TXT", DOS_A_ALL, f), -DOS_E_FILE_NOT_FOUND);
  EXPECT_EQ(dos_find_first("C:\\NODIR\\*.*", DOS_A_ALL, f), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(dos_find_first("C:\\FILE.TXT\\*.*", DOS_A_ALL, f), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(dos_find_first("Q:\\*.*", DOS_A_ALL, f), -DOS_E_INVALID_DRIVE);
  EXPECT_EQ(dos_find_first("C:\\", DOS_A_ALL, f), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(dos_find_next(f), -DOS_E_NO_MORE_FILES);
  EXPECT_EQ(dos_find_first("C:\\NODIR\\*.*", DOS_A_ALL, f), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(dos_find_next(f), -DOS_E_NO_MORE_FILES);
  // A record never filled by a search, even one of garbage, gives nothing and no crash.
  std::memset(&f, 0xA5, sizeof f);
  while (dos_find_next(f) == 0) {
  }
  EXPECT_EQ(dos_find_next(f), -DOS_E_NO_MORE_FILES);
}

TEST_F(FindTest, DeletingDuringTheSearchMissesNothing) {
  for (int i = 0; i < 30; ++i) t.file("DIR1/F" + std::to_string(i));
  dos_init_drives("C=" + t.root(), "", t.root());
  DosFind f;
  int seen = 0;
  for (int r = dos_find_first("C:\\DIR1\\*.*", 0, f); r == 0; r = dos_find_next(f)) {
    ++seen;
    EXPECT_EQ(dos_delete(std::string("C:\\DIR1\\") + f.name), 0) << f.name;
  }
  EXPECT_EQ(seen, 31);
  EXPECT_EQ(dos_rmdir("C:\\DIR1"), 0);
}

TEST_F(FindTest, UnreadableDirectoryGivesAnError) {
  t.dir("LOCKED");
  t.file("LOCKED/X");
  chmod(t.path("LOCKED").c_str(), 0);
  chmod(t.root().c_str(), 0755);
  // Root reads everything: the search runs as nobody.
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    if (access(t.path("LOCKED").c_str(), R_OK) == 0) _exit(77);  // still readable to us
    DosFind f;
    int r = dos_find_first("C:\\LOCKED\\*.*", DOS_A_ALL, f);
    int o = dos_open("C:\\LOCKED\\X", DOS_OPEN_READ);
    _exit(r == -DOS_E_ACCESS_DENIED && o == -DOS_E_ACCESS_DENIED ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  chmod(t.path("LOCKED").c_str(), 0755);  // so that the tree can go, whoever runs the test
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "skipped: no user here for whom it is unreadable";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A walk's listing: the same entries as a search, without the label, "." and "..".
TEST_F(FindTest, AWalksListingHasOnlyTheDirectorysOwnEntries) {
  auto names = [](bool entries, std::string_view pattern) {
    std::string s;
    DosFind f;
    for (int r = entries ? dos_find_entries(pattern, DOS_A_ALL, f) : dos_find_first(pattern, DOS_A_ALL, f);
         r == 0; r = dos_find_next(f))
      s += std::string(f.name) + " ";
    return s;
  };
  for (const char* dir : {"C:\\*.*", "C:\\DIR1\\*.*"}) {
    const std::string all = names(false, dir), own = names(true, dir);
    EXPECT_EQ(own.find(". "), std::string::npos) << dir << ": " << own;
    EXPECT_EQ(own.find("MY DISK"), std::string::npos) << dir << ": " << own;
    std::string without = all;
    for (const char* skip : {"MY DISK ", ". ", ".. "})
      if (size_t at = without.find(skip); at == 0 || (at != std::string::npos && without[at - 1] == ' '))
        without.erase(at, std::strlen(skip));
    EXPECT_EQ(own, without) << dir;
  }
}

