// Delete and make directory: every question with its texts, what goes on the host, where the
// cursor lands, what is never deleted.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "drive_fixture.h"
#include "fileops.h"

namespace {

constexpr uint16_t K_ALL = 0x1E61;  // 'a', the hot letter of All

class Delete : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    panel().flags = PF_ON | PF_FILE_LIST;
  }
  void TearDown() override {
    EXPECT_EQ(steps_left(), 0) << "every step ran";
    EXPECT_EQ(box_current(), box_base()) << "every box closed";
    DriveTest::TearDown();
  }
  static Panel& panel() { return panel_records[0]; }
  static DeleteRow row(const char* name, bool marked = false) {
    int attr = dos_get_attr(std::string("C:\\") + name);
    return {name, static_cast<uint8_t>(attr < 0 ? DOS_A_DIR : attr), marked};
  }
  void answer(std::initializer_list<std::string> texts, uint16_t key) {
    std::vector<std::string> want(texts);
    then([want, key] {
      for (const std::string& t : want) EXPECT_TRUE(on_screen(t)) << t;
      hl_key(key);
    });
  }
};

TEST_F(Delete, OneEntryAsksOnceAndTheCursorMovesOn) {
  disk.file("A.TXT");
  disk.file("B.TXT");
  std::vector<DeleteRow> rows{{"..", DOS_A_DIR, false}, row("A.TXT"), row("B.TXT")};
  answer({" Delete ", "Do you wish to delete", "'A.TXT' ?", " Delete ", " Cancel "}, K_ENTER);
  EXPECT_EQ(delete_rows(&panel(), rows, 1), DF_DELETED);
  EXPECT_FALSE(disk.exists("A.TXT"));
  EXPECT_STREQ(panel().land_on, "B.TXT") << "the entry after it";
  EXPECT_TRUE(panel().flags & PF_REREAD);

  // The last entry: the one before it; the only entry: the land-on name stays.
  rows = {{"..", DOS_A_DIR, false}, row("B.TXT")};
  answer({"'B.TXT' ?"}, K_ENTER);
  delete_rows(&panel(), rows, 1);
  EXPECT_STREQ(panel().land_on, "..");
  disk.file("C.TXT");
  std::snprintf(panel().land_on, sizeof panel().land_on, "KEEP");
  rows = {row("C.TXT")};
  answer({"'C.TXT' ?"}, K_ENTER);
  delete_rows(&panel(), rows, 0);
  EXPECT_FALSE(disk.exists("C.TXT"));
  EXPECT_STREQ(panel().land_on, "KEEP");

  // ".." is never deleted; Cancel leaves the file and reads nothing again.
  rows = {{"..", DOS_A_DIR, false}};
  EXPECT_EQ(delete_rows(&panel(), rows, 0), 0);
  disk.file("D.TXT");
  rows = {row("D.TXT")};
  panel().flags &= ~PF_REREAD;
  answer({"'D.TXT' ?"}, K_ESC);
  EXPECT_EQ(delete_rows(&panel(), rows, 0), 0);
  EXPECT_TRUE(disk.exists("D.TXT"));
  EXPECT_FALSE(panel().flags & PF_REREAD);
}

TEST_F(Delete, AMarkedGroupAsksTwiceThenAboutEachNonEmptyDirectory) {
  for (const char* f : {"F1.TXT", "F2.TXT", "F3.TXT", "OTHER.TXT"}) disk.file(f);
  disk.dir("SUB");
  disk.file("SUB/IN.TXT");
  disk.dir("SUB/DEEP");
  disk.file("SUB/DEEP/X.TXT");
  std::vector<DeleteRow> rows{{"..", DOS_A_DIR, true}, row("SUB", true),   row("F1.TXT", true),
                              row("F2.TXT", true),     row("F3.TXT", true), row("OTHER.TXT")};
  std::snprintf(panel().land_on, sizeof panel().land_on, "F1.TXT");
  answer({" Delete ", "You have selected", "3 files and 1 Directories"}, K_ENTER);
  answer({"You are deleting", "3 files and 1 Directories from", "C:\\", " Delete ", " All ",
          " Cancel "},
         K_ENTER);
  answer({"Following subdirectory is NOT EMPTY", "SUB", "Do you still wish to delete it ?"},
         K_ENTER);
  answer({"Following subdirectory is NOT EMPTY", "DEEP"}, K_ENTER);
  EXPECT_EQ(delete_rows(&panel(), rows, 5), DF_DELETED);
  EXPECT_EQ(disk.names(), std::set<std::string>{"OTHER.TXT"});
  EXPECT_STREQ(panel().land_on, "");
}

TEST_F(Delete, AllSuppressesEveryLaterQuestion) {
  disk.dir("SUB");
  disk.dir("SUB/DEEP");
  disk.file("SUB/DEEP/RO.TXT", "", 0444);
  disk.file("TOP.TXT", "", 0444);
  std::vector<DeleteRow> rows{row("SUB", true), row("TOP.TXT", true)};
  answer({"1 files and 1 Directories"}, K_ENTER);
  answer({"You are deleting"}, K_ALL);
  EXPECT_EQ(delete_rows(&panel(), rows, 0), DF_DELETED | DF_ALL);
  EXPECT_TRUE(disk.names().empty());
}

TEST_F(Delete, ProtectedFilesAreNamedByTheirStrongestBit) {
  disk.file("RO.TXT", "", 0444);
  disk.file(".hid");
  disk.file(".hidro", "", 0444);
  disk.file("SYS.TXT");
  disk.file("SYSRO.TXT");
  disk.file(".hidsys");
  auto alias = aliases_in("C:");
  dos_set_attr("C:\\SYS.TXT", DOS_A_SYSTEM);
  dos_set_attr("C:\\SYSRO.TXT", DOS_A_SYSTEM | DOS_A_RDONLY);
  dos_set_attr("C:\\" + alias[".hidsys"], DOS_A_SYSTEM | DOS_A_HIDDEN);
  // The questions name an alias by its host name.
  struct Case {
    std::string name;
    const char* word;
    std::string shown;
  } cases[] = {{"RO.TXT", "READ ONLY", "RO.TXT"},       {alias[".hid"], "HIDDEN", ".hid"},
               {alias[".hidro"], "HIDDEN", ".hidro"},   {"SYS.TXT", "SYSTEM", "SYS.TXT"},
               {"SYSRO.TXT", "SYSTEM", "SYSRO.TXT"},    {alias[".hidsys"], "HIDDEN", ".hidsys"}};
  int asked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteRow r = row(c.name.c_str());
    if (c.name != "RO.TXT" && c.name.find('~') == std::string::npos && !(r.attr & DOS_A_SYSTEM))
      continue;  // the file system keeps no system bit
    ++asked;
    std::vector<DeleteRow> rows{r};
    const std::string host = "C:\\" + c.name;
    // Cancel spares the file.
    answer({"'" + c.shown + "' ?"}, K_ENTER);
    answer({std::string("The following file is marked ") + c.word, c.shown,
            "Do you still wish to delete it ?"},
           K_ESC);
    EXPECT_EQ(delete_rows(&panel(), rows, 0), 0);
    EXPECT_GE(dos_get_attr(host), 0);
    // Delete takes the protection off first.
    answer({"'" + c.shown + "' ?"}, K_ENTER);
    answer({std::string("The following file is marked ") + c.word}, K_ENTER);
    EXPECT_EQ(delete_rows(&panel(), rows, 0), DF_DELETED);
    EXPECT_LT(dos_get_attr(host), 0);
  }
  EXPECT_GE(asked, 3);
}

TEST_F(Delete, CancelOnNotEmptyStopsTheCommandCancelOnAProtectedFileSparesOnlyIt) {
  disk.dir("DIR1");
  disk.file("DIR1/IN.TXT");
  disk.file("F.TXT");
  disk.file("RO.TXT", "", 0444);
  std::vector<DeleteRow> rows{row("DIR1", true), row("F.TXT", true)};
  answer({"You have selected"}, K_ENTER);
  answer({"You are deleting"}, K_ENTER);
  answer({"NOT EMPTY", "DIR1"}, K_ESC);
  EXPECT_EQ(delete_rows(&panel(), rows, 0), DF_CANCELLED);
  EXPECT_TRUE(disk.exists("DIR1/IN.TXT"));
  EXPECT_TRUE(disk.exists("F.TXT")) << "nothing after the cancel";

  rows = {row("RO.TXT", true), row("F.TXT", true)};
  answer({"2 files"}, K_ENTER);
  answer({"2 files from"}, K_ENTER);
  answer({"READ ONLY", "RO.TXT"}, K_ESC);
  EXPECT_EQ(delete_rows(&panel(), rows, 0), DF_DELETED);
  EXPECT_TRUE(disk.exists("RO.TXT"));
  EXPECT_FALSE(disk.exists("F.TXT"));
}

TEST_F(Delete, ALinkToADirectoryGoesAsALink) {
  disk.dir("REAL");
  disk.file("REAL/KEEP.TXT");
  ASSERT_EQ(symlink(disk.path("REAL").c_str(), disk.path("LINKD").c_str()), 0);
  std::vector<DeleteRow> rows{row("LINKD")};
  ASSERT_TRUE(rows[0].attr & DOS_A_DIR);
  answer({"'LINKD' ?"}, K_ENTER);
  EXPECT_EQ(delete_rows(&panel(), rows, 0), DF_DELETED);
  EXPECT_FALSE(disk.exists("LINKD"));
  EXPECT_TRUE(disk.exists("REAL/KEEP.TXT"));
}

TEST_F(Delete, AllTakesLinksButNeverTouchesTheirTargets) {
  TempTree out;
  out.file("ro.txt", "read-only", 0444);
  out.file("plain.txt", "plain");
  out.dir("dir");
  out.file("dir/in.txt", "in");
  disk.dir("SUB");
  for (auto [link, target] : {std::pair{"SUB/ro", "ro.txt"}, std::pair{"SUB/.dot", "plain.txt"},
                              std::pair{"SUB/dlink", "dir"}})
    ASSERT_EQ(symlink(out.path(target).c_str(), disk.path(link).c_str()), 0);
  std::vector<DeleteRow> rows{row("SUB", true)};
  answer({"1 Directories"}, K_ENTER);
  answer({"You are deleting"}, K_ALL);
  EXPECT_EQ(delete_rows(&panel(), rows, 0), DF_DELETED | DF_ALL);
  EXPECT_FALSE(disk.exists("SUB"));
  struct stat st;
  ASSERT_EQ(stat(out.path("ro.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  char buf[16];
  EXPECT_LT(getxattr(out.path("plain.txt").c_str(), "user.DOSATTRIB", buf, sizeof buf), 0);
  EXPECT_EQ(out.read("dir/in.txt"), "in");
  EXPECT_EQ(out.read("plain.txt"), "plain");
}

TEST_F(Delete, ATreePastThePathLimitSaysWhatStays) {
  std::string deep = "SUB";
  disk.dir(deep);
  disk.file("SUB/TOP.TXT");
  for (int i = 0; i < 40; ++i) {
    deep += "/D";
    disk.dir(deep);
  }
  disk.file(deep + "/BOTTOM.TXT");
  std::vector<DeleteRow> rows{row("SUB", true)};
  answer({"1 Directories"}, K_ENTER);
  answer({"You are deleting"}, K_ALL);
  answer({"Path too long", "could not be reached and stays in", "C:\\SUB\\D\\D\\D"}, K_ENTER);
  EXPECT_EQ(delete_rows(&panel(), rows, 0), DF_DELETED | DF_ALL | DF_TOO_DEEP);
  EXPECT_FALSE(disk.exists("SUB/TOP.TXT")) << "what was reached goes";
  EXPECT_TRUE(disk.exists(deep + "/BOTTOM.TXT"));
}

TEST_F(Delete, RemovingADirectoryDropsTheTreeCache) {
  disk.dir("EMPTY");
  tree_load(true, nullptr);
  ASSERT_TRUE(cache_exists());
  std::vector<DeleteRow> rows{row("EMPTY")};
  answer({"'EMPTY' ?"}, K_ENTER);
  delete_rows(&panel(), rows, 0);
  EXPECT_FALSE(cache_exists());
  EXPECT_EQ(tree_drive(), 0);
}

TEST_F(Delete, ATypedName) {
  disk.dir("SUB");
  disk.file("SUB/F.TXT");
  disk.file("abcdefghijklm");
  disk.file("PRE.TXT");
  // A path: the question names the object as the system sees it.
  then([] {
    EXPECT_TRUE(on_screen("Delete the file"));
    EXPECT_EQ(hl_text(11, 7, 8), "PRE.TXT ") << "the name under the cursor";
    hl_type("sub\\f.txt");
    hl_key(K_ENTER);
  });
  answer({"'C:\\SUB\\F.TXT' ?"}, K_ENTER);
  EXPECT_EQ(delete_by_name(&panel(), "PRE.TXT"), DF_DELETED);
  EXPECT_FALSE(disk.exists("SUB/F.TXT"));
  EXPECT_TRUE(disk.exists("PRE.TXT"));

  // A name that does not exist: nothing, and nothing said.
  then([] { hl_type("NOTHERE"); });
  then_keys({K_ENTER});
  EXPECT_EQ(delete_by_name(&panel(), nullptr), 0);

  // A bare name longer than a DOS name: asked again.
  then([] { hl_type("abcdefghijklm"); });
  then_keys({K_ENTER});
  then([] {
    EXPECT_TRUE(on_screen("Delete the file"));
    hl_key(K_ESC);
  });
  EXPECT_EQ(delete_by_name(&panel(), nullptr), 0);
  EXPECT_TRUE(disk.exists("abcdefghijklm"));
}

TEST_F(Delete, NeverADrive) {
  disk.file("KEEP.TXT");
  disk.dir("SUB");
  for (const char* typed : {"C:\\", "C:", "\\", "C:\\SUB\\.."}) {
    SCOPED_TRACE(typed);
    ASSERT_EQ(dos_chdir("C:\\"), 0);
    then([typed] { hl_type(typed); });
    then_keys({K_ENTER});
    delete_by_name(&panel(), nullptr);
  }
  uint8_t attr = DOS_A_DIR;
  EXPECT_EQ(delete_entry("C:\\", "", attr, false), -1);
  EXPECT_EQ(delete_entry("C:\\SUB\\..", "", attr, false), -1);
  EXPECT_EQ(delete_entry("C:", "", attr, false), -1);
  EXPECT_EQ(disk.names(), (std::set<std::string>{"KEEP.TXT", "SUB"}));
}

TEST_F(Delete, MakeDirectory) {
  disk.dir("EXISTS");
  Panel& other = panel_records[1];
  TempTree d;
  map_c(disk, "D=" + d.root());
  set_path(other, "D:\\");
  other.flags = PF_ON | PF_FILE_LIST;
  tree_load(true, nullptr);
  ASSERT_TRUE(cache_exists());

  // Made under the name as typed; the cursor lands on it; the cache is gone.
  then([] {
    EXPECT_TRUE(on_screen(" Create directory "));
    EXPECT_TRUE(on_screen("Create the directory"));
    hl_type("NewDir");
  });
  then_keys({K_ENTER});
  EXPECT_EQ(make_directory(&panel()), 0);
  EXPECT_TRUE(disk.exists("NewDir"));
  EXPECT_STREQ(panel().land_on, "NewDir");
  EXPECT_TRUE(panel().flags & PF_REREAD);
  EXPECT_FALSE(other.flags & PF_REREAD);
  EXPECT_FALSE(cache_exists());

  // A name of 13 or more characters is made but not landed on.
  then([] { hl_type("NewDir\\SUB.DIR"); });
  then_keys({K_ENTER});
  EXPECT_EQ(make_directory(&panel()), 0);
  EXPECT_TRUE(disk.exists("NewDir/SUB.DIR"));
  EXPECT_STREQ(panel().land_on, "NewDir");

  // Another drive's panels are read again.
  then([] { hl_type("D:NEW"); });
  then_keys({K_ENTER});
  EXPECT_EQ(make_directory(&panel()), 0);
  EXPECT_TRUE(d.exists("NEW"));
  EXPECT_TRUE(other.flags & PF_REREAD);

  then([] { hl_type("EXISTS"); });
  then_keys({K_ENTER});
  answer({"Unable to create the directory", "Ok"}, K_ENTER);
  EXPECT_EQ(make_directory(&panel()), -2);

  then_keys({K_ESC});
  EXPECT_EQ(make_directory(&panel()), -1);
}

}  // namespace

// A host name with characters of no code page shows in the question as it is.
TEST_F(Delete, TheQuestionNamesAHostNameAsItIs) {
  disk.file("Überweisung – 日本.pdf");
  auto alias = aliases_in("C:");
  const std::string name = alias["Überweisung – 日本.pdf"];
  ASSERT_FALSE(name.empty());
  then([] {
    bool seen = false;
    for (int r = 1; r <= 25; ++r) seen = seen || hl_row(r).find("'Überweisung – 日本.pdf' ?") != std::string::npos;
    EXPECT_TRUE(seen);
    hl_key(K_ESC);
  });
  std::vector<DeleteRow> rows{row(name.c_str())};
  EXPECT_EQ(delete_rows(&panel(), rows, 0), 0);
  EXPECT_TRUE(disk.exists("Überweisung – 日本.pdf"));
}
