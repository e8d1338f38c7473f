// Ctrl-A on the headless machine with real host files: each box as the host keeps it, a marked
// group, what is left alone, and a file system that keeps no extended attributes.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

#include "fileops.h"
#include "messages.h"
#include "panel_fixture.h"

namespace {


class Attributes : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    draw_all();
  }
  void TearDown() override {
    EXPECT_TRUE(script.empty()) << "every step ran";
    EXPECT_EQ(box_current(), box_base()) << "every box closed";
    PanelTest::TearDown();
  }
  // Re-reads panel 1 with the cursor on `name`.
  void cursor_on(const char* name) {
    std::snprintf(panel(1).land_on, sizeof panel(1).land_on, "%s", name);
    draw_all();
    ASSERT_EQ(panel_current(panel(1)), find(panel(1), name)) << name;
  }
  mode_t mode(std::string_view rel) const {
    struct stat st;
    return stat(host(rel).c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }
  // The text of user.DOSATTRIB, "" when there is none.
  std::string xattr(std::string_view rel) const {
    char buf[32];
    ssize_t n = getxattr(host(rel).c_str(), "user.DOSATTRIB", buf, sizeof buf);
    return n > 0 ? std::string(buf, n) : "";
  }
  // The boxes of `toggle` (0 Read only, 1 Archive, 2 Hidden, 3 System) are flipped, then Enter.
  void toggle_and_set(std::initializer_list<int> toggle) {
    int at = 0;
    for (int box : toggle) {
      for (; at < box; ++at) then_key(K_DOWN);
      then_key(K_SPACE);
    }
    then_key(K_ENTER);
  }
  static bool on_screen(const std::string& text) {
    for (int r = 1; r <= screen_info.rows; ++r)
      if (hl_row(r).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(Attributes, EachBoxReachesTheHostAndComesBack) {
  struct Case {
    const char* what;
    mode_t start_mode;
    std::initializer_list<int> toggle;
    uint8_t want;  // the bits afterwards
    mode_t want_mode;
    const char* want_xattr;  // null: not looked at
  } cases[] = {
      {"read-only set takes every write bit", 0664, {0}, DOS_A_RDONLY | DOS_A_ARCHIVE, 0444, nullptr},
      {"read-only cleared gives the owner's", 0444, {0}, DOS_A_ARCHIVE, 0644, nullptr},
      {"archive cleared alone", 0644, {1}, 0, 0644, "0x0"},
      {"hidden", 0644, {2}, DOS_A_HIDDEN | DOS_A_ARCHIVE, 0644, "0x22"},
      {"system", 0644, {3}, DOS_A_SYSTEM | DOS_A_ARCHIVE, 0644, "0x24"},
      {"all four at once", 0644, {0, 1, 2, 3}, DOS_A_RDONLY | DOS_A_HIDDEN | DOS_A_SYSTEM, 0444,
       "0x7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    file("A.TXT");
    chmod(host("A.TXT").c_str(), c.start_mode);
    removexattr(host("A.TXT").c_str(), "user.DOSATTRIB");
    cursor_on("a.txt");
    then([] {
      for (const char* t : {" Attributes ", "Change file attributes for", "\"a.txt\"",
                            " Set/Reset: ", "[X] Archive", "[ ] Hidden", "[ ] System", "< Set >",
                            "< Cancel >"})
        EXPECT_TRUE(on_screen(t)) << t;
    });
    toggle_and_set(c.toggle);
    EXPECT_EQ(edit_attributes(&panel(1)), 1);
    EXPECT_EQ(dos_get_attr("C:\\A.TXT"), c.want);
    EXPECT_EQ(panel_files(panel(1))[find(panel(1), "a.txt")].attr, c.want) << "read back";
    EXPECT_EQ(mode("A.TXT"), c.want_mode);
    if (c.want_xattr) {
      EXPECT_EQ(xattr("A.TXT"), c.want_xattr);
    }
    EXPECT_TRUE(panel(1).flags & PF_REDRAW);
    // And back again: the same boxes restore what was there.
    then([c] { EXPECT_TRUE(on_screen(c.want & DOS_A_ARCHIVE ? "[X] Archive" : "[ ] Archive")); });
    toggle_and_set(c.toggle);
    EXPECT_EQ(edit_attributes(&panel(1)), 1);
    EXPECT_EQ(dos_get_attr("C:\\A.TXT"), (c.start_mode & 0200 ? 0 : DOS_A_RDONLY) | DOS_A_ARCHIVE);
    EXPECT_EQ(mode("A.TXT") & 0200, c.start_mode & 0200);
    chmod(host("A.TXT").c_str(), 0644);
    unlink(host("A.TXT").c_str());
  }
}

TEST_F(Attributes, AMarkedGroupChangesOnlyTheBoxesTouched) {
  for (const char* f : {"ONE.TXT", "TWO.TXT", "SYS.DAT", "OTHER.TXT"}) file(f);
  dir("SUB");
  ASSERT_EQ(dos_set_attr("C:\\SYS.DAT", DOS_A_SYSTEM | DOS_A_ARCHIVE), 0);
  cursor_on("other.txt");
  for (const char* n : {"one.txt", "two.txt", "sys.dat", "SUB"})
    panel_files(panel(1))[find(panel(1), n)].flags |= FE_MARKED;
  // Archive is common to the three files, system is not; the directory is passed over.
  then([] {
    EXPECT_TRUE(on_screen(std::string("3") + message_text(MSG_FILES_SELECTED)));
    EXPECT_TRUE(on_screen("[X] Archive"));
    EXPECT_TRUE(on_screen("[ ] System"));
  });
  toggle_and_set({0, 2});  // read-only and hidden on
  EXPECT_EQ(edit_attributes(&panel(1)), 2);
  const uint8_t both = DOS_A_RDONLY | DOS_A_HIDDEN | DOS_A_ARCHIVE;
  EXPECT_EQ(dos_get_attr("C:\\ONE.TXT"), both);
  EXPECT_EQ(dos_get_attr("C:\\TWO.TXT"), both);
  EXPECT_EQ(dos_get_attr("C:\\SYS.DAT"), both | DOS_A_SYSTEM) << "an untouched box keeps its bit";
  EXPECT_EQ(dos_get_attr("C:\\OTHER.TXT"), DOS_A_ARCHIVE) << "not marked";
  EXPECT_EQ(dos_get_attr("C:\\SUB"), DOS_A_DIR);
  for (const char* n : {"one.txt", "two.txt", "sys.dat"})
    EXPECT_EQ(panel_files(panel(1))[find(panel(1), n)].attr & both, both) << n;
}

TEST_F(Attributes, DirectoriesAndDotDotAreLeftAloneAndEscChangesNothing) {
  dir("SUB");
  dir("SUB/IN");
  file("SUB/F.TXT");
  cursor_on("SUB");
  EXPECT_EQ(edit_attributes(&panel(1)), 0) << "no box for a directory";
  std::snprintf(panel(1).path, sizeof panel(1).path, "C:\\SUB");
  cursor_on("..");
  EXPECT_EQ(edit_attributes(&panel(1)), 0) << "nor for ..";
  cursor_on("f.txt");
  then_key(K_SPACE);
  then_key(K_ESC);
  EXPECT_EQ(edit_attributes(&panel(1)), 0);
  EXPECT_EQ(mode("SUB/F.TXT"), 0644u);
  // A click on Cancel is Esc as well.
  then_key(K_SPACE);
  then([] {
    for (int r = 1; r <= screen_info.rows; ++r) {
      const size_t at = hl_row(r).find("< Cancel >");
      if (at != std::string::npos) hl_click(r, static_cast<int>(at) + 3);
    }
  });
  EXPECT_EQ(edit_attributes(&panel(1)), 0);
  EXPECT_EQ(mode("SUB/F.TXT"), 0644u);
}

TEST_F(Attributes, WithoutExtendedAttributesReadOnlyStillWorksAndTheRestSaySo) {
  // A file system of its own, in a mount namespace of this process only.
  dir("RAM");
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("none", host("RAM").c_str(), "ramfs", 0, nullptr) != 0)
    GTEST_SKIP() << "no file system without xattrs can be mounted here";
  file("RAM/F.TXT");
  std::snprintf(panel(1).path, sizeof panel(1).path, "C:\\RAM");
  cursor_on("f.txt");
  toggle_and_set({0});
  EXPECT_EQ(edit_attributes(&panel(1)), 1);
  EXPECT_EQ(mode("RAM/F.TXT"), 0444u);
  EXPECT_EQ(dos_get_attr("C:\\RAM\\F.TXT"), DOS_A_RDONLY | DOS_A_ARCHIVE);

  // Hidden and read-only off: read-only goes, hidden is refused by name, nothing pretends.
  then([] {
    EXPECT_TRUE(on_screen("[X] Read only"));
    hl_key(K_SPACE);
  });
  toggle_and_set({2});
  then([] {
    EXPECT_TRUE(on_screen("This disk keeps only the Read only"));
    EXPECT_TRUE(on_screen("\"f.txt\""));
    hl_key(K_ENTER);
  });
  EXPECT_EQ(edit_attributes(&panel(1)), 1);
  EXPECT_EQ(mode("RAM/F.TXT") & 0200, 0200u);
  EXPECT_EQ(dos_get_attr("C:\\RAM\\F.TXT"), DOS_A_ARCHIVE);
  EXPECT_EQ(panel_files(panel(1))[find(panel(1), "f.txt")].attr, DOS_A_ARCHIVE);
  EXPECT_EQ(dos_set_attr("C:\\RAM\\F.TXT", DOS_A_SYSTEM), -DOS_E_NOT_SUPPORTED);
  EXPECT_EQ(dos_set_attr("C:\\RAM\\F.TXT", DOS_A_ARCHIVE), 0) << "what it has by itself";
  umount2(host("RAM").c_str(), MNT_DETACH);
}

}  // namespace
