// Reading a directory into a panel: order, filter, limits, marks, the cursor's landing place,
// sizes, and directories that misbehave.
#include <fcntl.h>
#include <ftw.h>
#include <linux/magic.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <cstring>
#include <ctime>

#include "panel_fixture.h"

namespace {

// Puts files with known sizes, dates and attributes on the host, reads them into a panel under
// their DOS names and compares what the panel holds or shows. The usual path is dos_chdir, then
// panel_take_current_dir to give the panel that directory, then a draw, during which it is read;
// qx_rereadwindow followed by qx_drawall reads it again. Entries are looked up by name with find
// after a reading, since their indexes may have shifted.
void set_date(const std::string& path, int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  // Noon keeps the day the same even if summer time moves the clock by an hour; the -1 below lets
  // mktime work out whether it applies.
  t.tm_hour = 12;
  t.tm_isdst = -1;
  const time_t when = std::mktime(&t);
  timespec ts[2] = {{when, 0}, {when, 0}};
  utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW);
}

}  // namespace

class SortTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    dir("S");
    for (const char* d : {"S/ZDIR", "S/ADIR", "S/HDIR"}) dir(d);
    struct Made {
      const char* name;
      size_t size;
      int month;
    } files[] = {
        {"a", 100, 1},     {"a.txt", 200, 2}, {"b.txt", 300, 3},   {"a.c", 400, 4},
        {"\xd0\xb0.txt", 500, 5},  // a Cyrillic letter: code page 866 byte 0xA0
        {"hid.txt", 50, 6}, {"sys.dat", 60, 7},
    };
    for (const Made& m : files) {
      file(std::string("S/") + m.name, m.size);
      set_date(host(std::string("S/") + m.name), 2020, m.month, 1);
    }
    // ADIR is older than ZDIR, so sorting by time, newest first, reverses their order by name.
    set_date(host("S/ADIR"), 2019, 1, 1);
    set_date(host("S/ZDIR"), 2019, 2, 1);
    ASSERT_EQ(dos_set_attr("C:\\S\\HID.TXT", DOS_A_HIDDEN), 0);
    ASSERT_EQ(dos_set_attr("C:\\S\\SYS.DAT", DOS_A_SYSTEM), 0);
    ASSERT_EQ(dos_set_attr("C:\\S\\HDIR", DOS_A_HIDDEN), 0);
    ASSERT_EQ(dos_chdir("C:\\S"), 0);
    panel_take_current_dir(panel(1));
  }
  // Sets the mode directly and reads again, so each mode is tested on a full reading and not on
  // entries the previous mode has arranged.
  std::string sorted(int mode) {
    panel(1).sort_mode = static_cast<uint8_t>(mode);
    qx_rereadwindow(panel(1));
    qx_drawall();
    return names(panel(1));
  }
};

// Directories come before files, and hidden or system entries lead their group. By extension c
// comes before txt, and the file without one is last. Size and month grow together in the five
// plain files, so both modes list those alike, largest or newest first.
TEST_F(SortTest, EverySortMode) {
  struct Case {
    int mode;
    const char* want;
  } cases[] = {
      {SORT_NAME, ".. HDIR ADIR ZDIR hid.txt sys.dat \xa0.txt a a.c a.txt b.txt"},
      {SORT_EXTENSION, ".. HDIR ADIR ZDIR sys.dat hid.txt a.c \xa0.txt a.txt b.txt a"},
      {SORT_TIME, ".. HDIR ZDIR ADIR sys.dat hid.txt \xa0.txt a.c b.txt a.txt a"},
  };
  for (const Case& c : cases) EXPECT_EQ(sorted(c.mode), c.want) << c.mode;
  // By size the directories keep the directory's order among themselves.
  std::string by_size = sorted(SORT_SIZE);
  EXPECT_EQ(by_size.substr(0, 3), ".. ");
  EXPECT_EQ(by_size.substr(3, 5), "HDIR ");
  // The text is cut at sys.dat because ADIR and ZDIR stand before it in an order the host decides.
  EXPECT_EQ(by_size.substr(by_size.find("sys.dat")), "sys.dat hid.txt \xa0.txt a.c b.txt a.txt a");
  // Unsorted: as the directory gives them, ".." still first.
  std::string raw = sorted(SORT_UNSORTED);
  EXPECT_EQ(raw.substr(0, 3), ".. ");
  // The raw order is not fixed, so only the count is checked: "..", three directories and seven
  // files.
  EXPECT_EQ(panel_file_count(panel(1)), 11);
}

TEST_F(SortTest, SettingTheSortModeSortsAtOnceOrRereads) {
  sorted(SORT_NAME);
  // Both flags are cleared so that one found set afterwards comes from panel_set_sort_mode.
  panel(1).flags &= ~(PF_REDRAW | PF_REREAD);
  panel_set_sort_mode(panel(1), SORT_SIZE);
  EXPECT_TRUE(panel(1).flags & PF_REDRAW);
  EXPECT_FALSE(panel(1).flags & PF_REREAD);
  EXPECT_EQ(names(panel(1)).substr(names(panel(1)).find("sys.dat")), "sys.dat hid.txt \xa0.txt a.c b.txt a.txt a");
  // Sorting has rearranged the entries in the panel, so the directory's own order can only come
  // from a new reading.
  panel_set_sort_mode(panel(1), SORT_UNSORTED);
  EXPECT_TRUE(panel(1).flags & PF_REREAD);
}

TEST_F(SortTest, HiddenEntriesFollowTheOption) {
  settings.options &= ~OPT_SHOW_HIDDEN;
  // The system attribute alone does not hide an entry.
  EXPECT_EQ(sorted(SORT_NAME), ".. ADIR ZDIR sys.dat \xa0.txt a a.c a.txt b.txt");
}

TEST(CompareEntries, CharactersCompareAsSignedBytes) {
  auto entry = [](const char* name, uint8_t attr = 0) {
    FileEntry e{};
    e.attr = attr;
    std::strncpy(e.name, name, 12);
    const char* dot = std::strchr(name, '.');
    e.base_len = static_cast<uint8_t>(dot ? dot - name : std::strlen(name));
    if (dot) e.flags |= FE_HAS_EXT;
    return e;
  };
  // As signed bytes 0x80 is -128 and "a" is 97; compared unsigned, the result would turn round.
  EXPECT_LT(compare_entries(entry("\x80"), entry("a"), SORT_NAME, false), 0);
  EXPECT_LT(compare_entries(entry("ab"), entry("abc"), SORT_NAME, false), 0);
  EXPECT_LT(compare_entries(entry("ab"), entry("ab.c"), SORT_NAME, false), 0);
  // The same pair turns round here: by extension, a name without one comes after a name that has
  // one.
  EXPECT_GT(compare_entries(entry("ab"), entry("ab.c"), SORT_EXTENSION, false), 0);
  EXPECT_EQ(compare_entries(entry("x.txt"), entry("x.txt"), SORT_NAME, false), 0);
  EXPECT_LT(compare_entries(entry("..", DOS_A_DIR), entry("HID", DOS_A_DIR | DOS_A_HIDDEN), SORT_NAME, false), 0);
  EXPECT_LT(compare_entries(entry("SYS", DOS_A_DIR | DOS_A_SYSTEM), entry("A", DOS_A_DIR), SORT_NAME, false), 0);
  EXPECT_LT(compare_entries(entry("ZZ", DOS_A_DIR), entry("a"), SORT_SIZE, false), 0);
  FileEntry big = entry("b"), small = entry("s");
  big.size = 5'000'000'000ull;
  small.size = 1;
  EXPECT_LT(compare_entries(big, small, SORT_SIZE, false), 0) << "sizes past 2 GiB stay positive";
  // Two directories tie by size whatever their names, which is why EverySortMode does not fix
  // their order.
  EXPECT_EQ(compare_entries(entry("A", DOS_A_DIR), entry("B", DOS_A_DIR), SORT_SIZE, false), 0);
}

TEST_F(PanelTest, FilterKinds) {
  dir("F");
  for (const char* n : {"F/prog.exe", "F/run.bat", "F/x.com", "F/y.btm", "F/doc.txt", "F/note.TXT", "F/tool"})
    file(n);
  // With no extension, tool gets through FILTER_PROGRAMS by its execute bit alone.
  chmod(host("F/tool").c_str(), 0755);
  dir("F/SUB");
  ASSERT_EQ(dos_chdir("C:\\F"), 0);
  Panel& p = panel(1);
  panel_take_current_dir(p);
  auto read = [&](uint8_t kind, const char* mask = "") {
    p.filter_kind = kind;
    std::strcpy(p.filter_mask, mask);
    qx_rereadwindow(p);
    qx_drawall();
    return names(p);
  };
  EXPECT_EQ(read(FILTER_ALL), ".. SUB doc.txt note.txt prog.exe run.bat tool x.com y.btm");
  // Executables keep every directory; on this host an executable file counts too.
  EXPECT_EQ(read(FILTER_PROGRAMS), ".. SUB prog.exe run.bat tool x.com y.btm");
  // Capitals in the mask match small letters in the names, and ".." and SUB stay although they do
  // not fit the mask.
  EXPECT_EQ(read(FILTER_CUSTOM, "*.TXT"), ".. SUB doc.txt note.txt");
  EXPECT_EQ(read(FILTER_CUSTOM, "?.*"), ".. SUB x.com y.btm");
}

TEST_F(PanelTest, RootHasNoParentEntryButEveryOtherDirectoryHas) {
  dir("EMPTY");
  draw_all();
  EXPECT_EQ(names(panel(1)), "EMPTY");
  ASSERT_EQ(dos_chdir("C:\\EMPTY"), 0);
  panel_take_current_dir(panel(1));
  qx_rereadwindow(panel(1));
  qx_drawall();
  EXPECT_EQ(names(panel(1)), "..");
  const FileEntry& up = panel_files(panel(1))[0];
  EXPECT_EQ(up.attr, DOS_A_DIR);
  // Both dots belong to the name and do not start an extension.
  EXPECT_EQ(up.base_len, 2);
}

TEST_F(PanelTest, TwelveHundredFilesStopAtTheLimitWithOneMessage) {
  dir("BIG");
  for (int i = 0; i < 1200; ++i) file("BIG/f" + std::to_string(10000 + i));
  ASSERT_EQ(dos_chdir("C:\\BIG"), 0);
  panel_take_current_dir(panel(1));
  int boxes = 0;
  // Runs while the message waits for a key; the Enter closes it so that draw_all can go on. A
  // second message would be counted too and make boxes 2.
  hl_on_idle([&] {
    bool shown = false;
    for (int r = 1; r <= 25 && !shown; ++r) shown = hl_row(r).find("Not enough memory to read") != std::string::npos;
    if (shown) ++boxes;
    hl_key(K_ENTER);
  });
  draw_all();
  EXPECT_EQ(boxes, 1);
  // ".." takes one of the 1001 entries, so 1000 of the 1200 files got in; panel_files_read leaves
  // ".." out.
  EXPECT_EQ(panel_file_count(panel(1)), 1001);
  EXPECT_EQ(panel_files_read(panel(1)), 1000u);
  EXPECT_EQ(hl_text(3, 2, 2), "..") << "the panel is drawn with what was read";
}

TEST_F(PanelTest, MarksSurviveARereadAndTheCursorLandsOnItsName) {
  for (const char* n : {"a1", "b2", "c3", "d4"}) file(n);
  draw_all();
  Panel& p = panel(1);
  panel_files(p)[find(p, "b2")].flags |= FE_MARKED;
  panel_files(p)[find(p, "d4")].flags |= FE_MARKED;
  panel_set_current(p, find(p, "c3"));
  // Moving the cursor stores the entry's name, and the next reading looks for that name, not for
  // the old index.
  EXPECT_STREQ(p.land_on, "c3");
  file("a0");  // the re-read sees one more file before them
  qx_rereadwindow(p);  // Ctrl-R
  qx_drawall();
  EXPECT_EQ(names(p), "a0 a1 b2 c3 d4");
  // a0 has pushed the others down: b2 went from 1 to 2, d4 from 3 to 4. Marks kept by index would
  // now sit on a1 and c3.
  EXPECT_TRUE(panel_files(p)[find(p, "b2")].flags & FE_MARKED);
  EXPECT_TRUE(panel_files(p)[find(p, "d4")].flags & FE_MARKED);
  EXPECT_FALSE(panel_files(p)[find(p, "c3")].flags & FE_MARKED);
  EXPECT_EQ(panel_current(p), find(p, "c3"));
  // A mark whose file went away is simply not found.
  unlink(host("b2").c_str());
  qx_rereadwindow(p);
  qx_drawall();
  EXPECT_EQ(names(p), "a0 a1 c3 d4");
  EXPECT_TRUE(panel_files(p)[find(p, "d4")].flags & FE_MARKED);
}

TEST_F(PanelTest, LeavingADirectoryLandsOnIt) {
  dir("PARENT");
  for (const char* d : {"PARENT/AAA", "PARENT/CHILD", "PARENT/ZZZ"}) dir(d);
  ASSERT_EQ(dos_chdir("C:\\PARENT\\CHILD"), 0);
  Panel& p = panel(1);
  panel_take_current_dir(p);
  draw_all();
  // What leaving with ".." does: the name left becomes the land-on name, the parent is read.
  std::strcpy(p.land_on, "CHILD");
  ASSERT_EQ(dos_chdir(".."), 0);
  panel_take_current_dir(p);
  qx_rereadwindow(p);
  qx_drawall();
  EXPECT_STREQ(p.path, "C:\\PARENT");
  // In name order the parent reads "..", AAA, CHILD, ZZZ, so the cursor is at 2. The name had to
  // be in land_on before the draw, as it is looked up during the reading.
  EXPECT_EQ(panel_current(p), find(p, "CHILD"));
  // No entry of that name: the first one.
  std::strcpy(p.land_on, "GONE");
  qx_rereadwindow(p);
  qx_drawall();
  EXPECT_EQ(panel_current(p), 0);
}

TEST_F(PanelTest, CursorBeyondTheFirstPageStartsTheViewHalfAPageBefore) {
  for (int i = 0; i < 100; ++i) file("f" + std::to_string(100 + i));
  draw_all();
  Panel& p = panel(1);
  const int page = p.visible_count;
  std::strcpy(p.land_on, "f180");
  qx_rereadwindow(p);
  qx_drawall();
  EXPECT_EQ(panel_current(p), 80);
  // f100 is entry 0, so f180 is entry 80. With 54 entries to a page the view would start at 80 -
  // 27 = 53, which puts the cursor in the middle.
  EXPECT_EQ(panel_first_shown(p), 80 - page / 2);
}

TEST_F(PanelTest, HugeSparseFilesShowPositiveSizes) {
  dir("H");
  // 3 GiB is 3,221,225,472 bytes; held in a signed 32-bit number it would read as -1,073,741,824.
  file("H/three.gib", 3ull << 30);
  ASSERT_EQ(dos_chdir("C:\\H"), 0);
  panel_take_current_dir(panel(1));
  panel_set_view_mode(panel(1), VIEW_FULL);
  draw_all();
  // Twelve columns of name, a bar and nine of size. The ten digits do not fit in nine, so the size
  // is divided by 1024 and shown as 3145728K.
  EXPECT_EQ(hl_text(4, 2, 22), "three    gib\xB3 3145728K");
  Panel& p = panel(1);
  panel_files(p)[find(p, "three.gib")].flags |= FE_MARKED;
  qx_drawmini(p);
  EXPECT_NE(hl_row(22).find("3,221,225,472 bytes in 1 files"), std::string::npos) << hl_row(22);
  const uint32_t total = p.total_size;
  EXPECT_EQ(total, 3221225472u);
}

TEST_F(PanelTest, AnUnreadableDirectoryGivesAnEmptyPanel) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  dir("LOCKED");
  file("LOCKED/inside");
  chmod(host("LOCKED").c_str(), 0);
  // Entering works even without any permission; it is the reading that fails, which leaves just
  // "..".
  ASSERT_EQ(dos_chdir("C:\\LOCKED"), 0);
  Panel& p = panel(1);
  panel_take_current_dir(p);
  draw_all();
  EXPECT_EQ(names(p), "..");
  // Gives the permissions back so that the file inside can be reached and deleted again.
  chmod(host("LOCKED").c_str(), 0755);
}

TEST_F(PanelTest, ADirectoryThatVanishesWhileShownLeavesAnEmptyPanel) {
  Panel& p = panel(1);
  dir("GONE");
  file("GONE/x");
  ASSERT_EQ(dos_chdir("C:\\GONE"), 0);
  panel_take_current_dir(p);
  draw_all();
  EXPECT_EQ(names(p), ".. x");
  // rmdir takes only an empty directory, so the file has to go first.
  unlink(host("GONE/x").c_str());
  rmdir(host("GONE").c_str());
  qx_rereadwindow(p);
  qx_drawall();
  // The host directory no longer exists, so this ".." is supplied by the panel and not by a
  // listing.
  EXPECT_EQ(names(p), "..");
  EXPECT_EQ(hl_text(3, 2, 2), "..");
}

TEST_F(PanelTest, NamesWithEveryHostByteAreListedSafely) {
  dir("N");
  int made = 0;
  for (int b = 1; b < 256; ++b) {
    // A slash separates the parts of a path and cannot be in a name, so 254 of the 255 nonzero
    // bytes are tried.
    if (b == '/') continue;
    std::string name = "n";
    name += static_cast<char>(b);
    name += "x";
    file("N/" + name);
    ++made;
  }
  file("N/\xff\xfe\x01\x1b[31m.txt");  // invalid UTF-8 and a terminal escape
  ASSERT_EQ(dos_chdir("C:\\N"), 0);
  panel_take_current_dir(panel(1));
  panel_set_view_mode(panel(1), VIEW_FULL);
  draw_all();
  Panel& p = panel(1);
  // The 254 names, the one with the escape and ".." make 256: none is dropped or merged with
  // another.
  EXPECT_EQ(panel_file_count(p), made + 2);
  for (int i = 0; i < panel_file_count(p); ++i) {
    const FileEntry& e = panel_files(p)[i];
    // A length below the field's size proves that the terminator lies inside it, which the next
    // loop relies on.
    ASSERT_LT(strnlen(e.name, sizeof e.name), sizeof e.name);
    for (const char* c = e.name; *c; ++c) EXPECT_GE(static_cast<uint8_t>(*c), 32) << e.name;
  }
  for (int r = 3; r <= 20; ++r)
    for (int c = 2; c <= 39; ++c) EXPECT_NE(hl_char(r, c), 0x1B) << r << " " << c;
}

// A directory of 300,000 files lists its first thousand with message 301. What stays in memory
// is the file table and what the short names of the directory need: every host name once, its
// alias and two index slots (any short name may be asked for later, and which alias a listed
// name gets depends on every name that competes for it), under 100 bytes an entry here.
TEST_F(PanelTest, AHugeDirectoryListsAThousandInBoundedMemory) {
  constexpr int kFiles = 300000;
  std::string big = "/dev/shm";
  struct statfs fs;
  if (statfs(big.c_str(), &fs) != 0 || fs.f_type != TMPFS_MAGIC) GTEST_SKIP() << "no tmpfs at /dev/shm";
  big = host_temp_dir("qxhuge", "/dev/shm");
  if (big.empty()) GTEST_SKIP() << "cannot make a directory on /dev/shm";
  struct Cleanup {
    std::string dir;
    // Runs on every way out of the test, since a skip or a failed ASSERT returns from it.
    // FTW_DEPTH hands over the contents before their directory, which remove needs empty, and
    // FTW_PHYS does not follow links.
    ~Cleanup() {
      nftw(dir.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
           FTW_DEPTH | FTW_PHYS);
    }
  } cleanup{big};
  for (int i = 0; i < kFiles; ++i) {
    char name[64];
    // Three names in four are long and contain spaces, so they need an alias; each fourth, such as
    // F0000004.TXT, is already eight characters plus three.
    std::snprintf(name, sizeof name, i % 4 ? "/Document number %07d.text" : "/F%07d.TXT", i);
    int fd = open((big + name).c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) GTEST_SKIP() << "cannot make " << kFiles << " files on /dev/shm";
    // Closed at once, or the loop would run out of descriptors long before the last file.
    close(fd);
  }
  start(25, "D=" + big);
  // Drives count from 0 for A here, so 3 is D.
  dos_set_drive(3);
  panel_take_current_dir(panel(1));
  ASSERT_EQ(std::string(panel(1).path), "D:\\");
  int boxes = 0;
  hl_on_idle([&] {
    for (int r = 1; r <= 25; ++r)
      if (hl_row(r).find("Not enough memory to read") != std::string::npos) {
        ++boxes;
        break;
      }
    hl_key(K_ENTER);
  });
  // The allocator's bytes in use, large blocks (mapped apart) included.
  auto heap = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  // Taken after the files are made and the machine is started, so the difference is what the
  // reading itself keeps.
  const size_t before = heap();
  draw_all();
  const size_t grown = heap() - before;
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(panel_file_count(panel(1)), 1001);
#if defined(__SANITIZE_ADDRESS__)
  (void)grown;
  std::printf("memory not measured: the sanitizers keep their own heap\n");
#else
  EXPECT_LT(grown, 100u * kFiles) << static_cast<double>(grown) / kFiles << " bytes an entry";
#endif
}
