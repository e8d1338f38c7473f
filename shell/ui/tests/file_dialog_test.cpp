// The file-name dialog and its pieces, on a mapped temporary drive.
#include "file_dialog.h"

#include <cstring>
#include <string>

#include "dos_test_tree.h"
#include "widget_fixture.h"

namespace {

class FileDialogTest : public WidgetTest {
 protected:
  TempTree disk, other;
  void SetUp() override {
    WidgetTest::SetUp();
    disk.dir("A");
    disk.dir("A/B");
    disk.dir("SRC");
    disk.file("SRC/main.c");
    disk.file("SRC/util.c");
    disk.file("SRC/notes.txt");
    disk.file("README.TXT");
    disk.file("zeta.doc");
    other.file("OTHER.TXT");
    map_c(disk, "D=" + other.root());
  }
  // The names of a read_names buffer, joined by spaces.
  static std::string names(const char* path, int kind) {
    char buf[2000];
    const int n = read_names(path, buf, sizeof buf, kind);
    if (n < 0) return "error " + std::to_string(n);
    std::string out;
    const int record = kind == NAMES_DIRS ? kNameRecord + 1 : kNameRecord;
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + std::string(buf + i * record, strnlen(buf + i * record, kNameRecord));
    return out;
  }
};

TEST_F(FileDialogTest, ReadNames) {
  EXPECT_EQ(names("C:\\SRC\\*.C", NAMES_FILES), "main.c util.c");
  EXPECT_EQ(names("C:\\*.*", NAMES_FILES), "readme.txt zeta.doc");
  EXPECT_EQ(names("C:\\A\\*.TXT", NAMES_DIRS), ".. B");  // "." goes, ".." stays
  char small[12];
  EXPECT_EQ(read_names("C:\\*.*", small, sizeof small, NAMES_FILES), -2);
  EXPECT_EQ(read_names(std::string(140, 'A').c_str(), small, sizeof small, NAMES_FILES), -3);
}

TEST_F(FileDialogTest, ParseFileName) {
  struct Case {
    const char* dir;
    const char* name;
    const char* typed;
    int want;
    const char* dir_after;
    const char* name_after;
  } cases[] = {
      {"C:\\", "", "*.c", 0, "C:\\", "*.c"},
      {"C:\\", "", "src\\*.c", 0, "C:\\SRC\\", "*.c"},
      {"C:\\", "*.c", "src", 0, "C:\\SRC\\", "*.c"},
      {"C:\\", "", "src", 0, "C:\\SRC\\", "*.*"},
      {"C:\\A\\B\\", "*.*", "..", 0, "C:\\A\\", "*.*"},
      {"C:\\", "", "new.txt", 1, "C:\\", "new.txt"},
      {"C:\\", "", "SRC\\MAIN.C", 1, "C:\\SRC\\", "main.c"},
      {"C:\\", "", "\\src\\util.c", 1, "C:\\SRC\\", "util.c"},
      {"C:\\SRC\\", "*.*", "D:", 0, "D:\\", "*.*"},
      {"C:\\", "", "d:other.txt", 1, "D:\\", "other.txt"},
      {"C:\\", "", "x:", -1, "C:\\", ""},
      {"C:\\", "", "toolongname.txt", -1, "C:\\", ""},
      {"C:\\", "", "name.text", -1, "C:\\", ""},
      {"C:\\", "", ".hidden", -1, "C:\\", ""},
      {"C:\\", "", "nodir\\a.txt", -1, "C:\\", ""},
  };
  for (const Case& c : cases) {
    char dir[128], name[13];
    std::snprintf(dir, sizeof dir, "%s", c.dir);
    std::snprintf(name, sizeof name, "%s", c.name);
    EXPECT_EQ(parse_file_name(dir, name, c.typed, "*.*"), c.want) << c.typed;
    EXPECT_STREQ(dir, c.dir_after) << c.typed;
    EXPECT_STREQ(name, c.name_after) << c.typed;
  }
}

TEST_F(FileDialogTest, ExistingDrives) { EXPECT_EQ(existing_drives(), (1u << 2) | (1u << 3)); }

TEST_F(FileDialogTest, AMaskListsItsFilesAndANameIsTheResult) {
  dos_chdir("C:\\SRC");
  then([] {
    EXPECT_EQ(hl_text(7, 11, 8), "C:\\SRC\\ ");
    hl_type("*.c");
    hl_key(K_ENTER);
  });
  then([] {
    EXPECT_EQ(hl_text(5, 23, 4), "*.c ");
    EXPECT_EQ(hl_text(9, 13, 6), "main.c");
    EXPECT_EQ(hl_text(10, 13, 6), "util.c");  // the names run down the columns
    EXPECT_EQ(hl_text(11, 13, 9), "         ");  // notes.txt is not listed
    hl_type("util.c");
    hl_key(K_ENTER);
  });
  const char* r = ask_file_name("*.*", 0, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r, "C:\\SRC\\util.c");
}

TEST_F(FileDialogTest, ParentDirectoryDriveChangeAndABadName) {
  dos_chdir("C:\\A\\B");
  then_keys({K_TAB, K_TAB});  // the subdirectory list: ".." first
  then_keys({K_ENTER});
  then([] {
    EXPECT_EQ(hl_text(7, 11, 6), "C:\\A\\ ");
    hl_key(K_TAB);  // the drive row
  });
  then_keys({K_RIGHT, K_ENTER});
  then([] {
    EXPECT_EQ(hl_text(7, 11, 4), "D:\\ ");
    EXPECT_EQ(hl_text(9, 13, 9), "other.txt");
    hl_type("bad..name");
    hl_key(K_ENTER);
  });
  then([] {
    std::string screen;
    for (int r = 1; r <= 25; ++r) screen += hl_text(r) + "\n";
    EXPECT_NE(screen.find("Invalid directory or file specification"), std::string::npos) << screen;
    hl_key(K_ENTER);
  });
  then_keys({K_ESC});
  EXPECT_EQ(ask_file_name("*.*", 0, 0), nullptr);
}

TEST_F(FileDialogTest, PickingFromTheListAndSpeedSearch) {
  then_keys({K_TAB});
  then([] { hl_type("z"); });
  then_keys({K_ENTER});
  const char* r = ask_file_name("*.*", 0, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r, "C:\\zeta.doc");
}

TEST_F(FileDialogTest, ClicksPickAFileOrCancel) {
  then_click(10, 14);  // the second name: the list takes the focus
  then_click(10, 14);  // again: chosen
  const char* r = ask_file_name("*.*", 0, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r, "C:\\zeta.doc");
  then_click(21, 9 + 48);      // "< Cancel >"
  then_keys({K_TAB, K_ENTER});  // would pick a file had the dialog stayed
  EXPECT_EQ(ask_file_name("*.*", 0, 0), nullptr);
  EXPECT_EQ(steps_left(), 2);
}

}  // namespace
