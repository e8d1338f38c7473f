// Copy, move and rename on the headless machine with real host directories: the prompt, the
// questions, what arrives on the host and what is never lost.
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "copy_internal.h"
#include "dos_test_tree.h"
#include "fileops.h"
#include "panel_fixture.h"
#include "trace.h"
#include "tree.h"

namespace {

enum : uint16_t {
  K_A = 0x1E61, K_S = 0x1F73, K_O = 0x186F, K_D = 0x2064,
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

class Copy : public PanelTest {
 protected:
  std::string other;  // drive D:
  std::string cache;

  void SetUp() override {
    PanelTest::SetUp();
    other = host_temp_dir("qxcopy-d");
    cache = host_temp_dir("qxcopy-cache");
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    begin();
  }
  void TearDown() override {
    EXPECT_TRUE(script.empty()) << "every step ran";
    EXPECT_EQ(box_current(), box_base()) << "every box closed";
    tree_forget();
    PanelTest::TearDown();
    unsetenv("XDG_CACHE_HOME");
    for (const std::string& d : {other, cache})
      if (int r = std::system(("rm -rf '" + d + "'").c_str())) ADD_FAILURE() << r;
  }
  // Panel 1 (active) on C:\, panel 2 on D:\ or the given path.
  void begin(const char* right = "D:\\", std::string_view more = "") {
    std::string drives = "D=" + other;
    if (!more.empty()) drives += ";" + std::string(more);
    start(25, drives);
    draw_all();
    std::snprintf(panel(2).path, sizeof panel(2).path, "%s", right);
    panel(2).drive = static_cast<uint16_t>(right[0] - 'A' + 1);
    draw_all();
  }
  void write(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  void mark(const char* name) {
    int i = find(panel(1), name);
    ASSERT_GE(i, 0) << name;
    panel_files(panel(1))[i].flags |= FE_MARKED;
  }
  bool marked(const char* name) {
    int i = find(panel(1), name);
    return i >= 0 && (panel_files(panel(1))[i].flags & FE_MARKED);
  }
  void cursor_on(const char* name) { panel_set_current(panel(1), find(panel(1), name)); }
  static bool on_screen(const std::string& text) {
    for (int r = 1; r <= screen_info.rows; ++r)
      if (hl_row(r).find(text) != std::string::npos) return true;
    return false;
  }
  // A step that checks the screen, then presses a key (and types a text first, if any).
  void answer(std::initializer_list<std::string> texts, uint16_t key, std::string typed = "") {
    std::vector<std::string> want(texts);
    then([want, key, typed] {
      for (const std::string& t : want) EXPECT_TRUE(on_screen(t)) << "not on screen: " << t;
      if (!typed.empty()) hl_type(typed);
      hl_key(key);
    });
  }
  void accept(std::string typed = "") { answer({}, K_ENTER, typed); }
  std::string c(std::string_view rel) const { return host(rel); }
  std::string d(std::string_view rel) const { return other + "/" + std::string(rel); }
};

TEST_F(Copy, ThePromptOffersTheShownPanelsAndF10PicksFromTheTree) {
  write(c("x.txt"), std::string(10, 'x'));
  write(c("y.txt"), std::string(20, 'y'));
  dir("A");
  dir("B");
  write(c("B/in.txt"), "12345");
  mkdir(d("T").c_str(), 0755);
  draw_all();
  for (const char* n : {"x.txt", "y.txt", "A", "B"}) mark(n);

  // Esc: nothing happens.
  answer({" Copy/Rename/Move ", "Copy 2 files and 2 Directories ( 35 bytes ) to", "D:\\", "C:\\",
          "<Copy>   <F10-Tree>   <Cancel>"},
         K_ESC);
  copy_or_move(CM_COPY);
  EXPECT_FALSE(exists(d("x.txt")));

  // Which panel each line belongs to: a diamond in the panel's colour.
  then([] {
    const int top = screen_info.rows / 2 - 5;
    EXPECT_EQ(hl_char(top + 2, 7), 0x04);
    EXPECT_EQ(hl_char(top + 3, 7), 0x04);
    EXPECT_EQ(hl_attr(top + 2, 7), make_attr(panel(2).window.body_bg, panel(2).window.body_fg));
    EXPECT_EQ(hl_char(top + 4, 8), 0xC4);
    hl_key(K_F10);
  });
  then_key(K_DOWN);   // the tree of D: "\" and "T"
  then_key(K_ENTER);
  answer({"D:\\T"}, K_ENTER);
  copy_or_move(CM_COPY);
  EXPECT_EQ(slurp(d("T/x.txt")), std::string(10, 'x'));
  EXPECT_EQ(slurp(d("T/B/in.txt")), "12345");
  EXPECT_TRUE(exists(d("T/A")));
  for (const char* n : {"x.txt", "y.txt", "A", "B"}) EXPECT_FALSE(marked(n)) << n;
  EXPECT_TRUE(panel(2).flags & PF_REREAD);
}

TEST_F(Copy, FilesAndTreesArriveWithTheirContentsDatesAndHostNames) {
  write(c("Long Name.Text"), "long");
  write(c("plain.txt"), std::string(200000, 'p'));
  dir("Sub");
  dir("Sub/Deep");
  write(c("Sub/Deep/Inner File.dat"), "inner");
  write(c("Sub/empty"), "");
  struct timeval old[2] = {{981173106, 0}, {981173106, 0}};  // 2001-02-03
  utimes(c("plain.txt").c_str(), old);
  utimes(c("Sub/Deep/Inner File.dat").c_str(), old);
  draw_all();
  for (int i = 0; i < panel_file_count(panel(1)); ++i)
    if (panel_files(panel(1))[i].name[0] != '.') panel_files(panel(1))[i].flags |= FE_MARKED;
  accept();
  copy_or_move(CM_COPY);
  EXPECT_EQ(slurp(d("Long Name.Text")), "long");
  EXPECT_EQ(slurp(d("plain.txt")), slurp(c("plain.txt")));
  EXPECT_EQ(slurp(d("Sub/Deep/Inner File.dat")), "inner");
  EXPECT_TRUE(exists(d("Sub/empty")));
  for (const char* f : {"plain.txt", "Sub/Deep/Inner File.dat"}) {
    struct stat st;
    ASSERT_EQ(stat(d(f).c_str(), &st), 0) << f;
    EXPECT_LE(std::labs(st.st_mtime - 981173106L), 2L) << f;
  }
  EXPECT_EQ(slurp(c("Long Name.Text")), "long") << "a copy leaves its source";
  for (int i = 0; i < panel_file_count(panel(1)); ++i)
    EXPECT_FALSE(panel_files(panel(1))[i].flags & FE_MARKED) << panel_files(panel(1))[i].name;
}

// A tree whose directories repeat their parents' names, at several depths, arrives as it is, by
// a copy and by a move to another drive.
TEST_F(Copy, RepeatedNamesInATreeKeepEveryLevel) {
  for (const char* p : {"A", "A/X", "A/X/X", "A/X/X/X", "A/Y", "A/Y/A", "A/Y/A/Y", "A/A", "A/A/A"})
    dir(p);
  for (const char* f : {"A/X/X/inner.txt", "A/X/X/X/deep.txt", "A/X/top.txt", "A/Y/A/Y/y.txt",
                        "A/A/A/a.txt", "A/A/a.txt"})
    write(c(f), f);
  draw_all();
  mark("A");
  accept();
  copy_or_move(CM_COPY);
  EXPECT_EQ(std::system(("diff -r '" + c("A") + "' '" + d("A") + "'").c_str()), 0);

  // The move goes into a directory of D: and leaves nothing behind.
  mkdir(d("MV").c_str(), 0755);
  begin("D:\\MV");
  mark("A");
  accept();
  copy_or_move(CM_RENAME);
  EXPECT_EQ(std::system(("diff -r '" + d("A") + "' '" + d("MV/A") + "'").c_str()), 0);
  EXPECT_FALSE(exists(c("A")));
}

TEST_F(Copy, FilesInATreeKeepTheirAttributes) {
  dir("SUB");
  for (const char* n : {"plain.txt", "ro.txt", "hs.txt", ".dot"}) write(c(std::string("SUB/") + n), n);
  ASSERT_EQ(dos_set_attr("C:\\SUB\\RO.TXT", DOS_A_RDONLY | DOS_A_ARCHIVE), 0);
  ASSERT_EQ(dos_set_attr("C:\\SUB\\HS.TXT", DOS_A_HIDDEN | DOS_A_SYSTEM), 0);
  ASSERT_EQ(dos_set_attr("C:\\SUB\\PLAIN.TXT", 0), 0);
  const std::string dot = aliases_in("C:\\SUB").at(".dot");
  draw_all();
  cursor_on("SUB");
  accept();
  copy_or_move(CM_COPY);
  for (const std::string n : {"PLAIN.TXT", "RO.TXT", "HS.TXT", dot.c_str()}) {
    const int was = dos_get_attr("C:\\SUB\\" + n);
    EXPECT_GE(was, 0) << n;
    EXPECT_EQ(dos_get_attr("D:\\SUB\\" + n), was) << n;
  }
  EXPECT_EQ(dos_get_attr("D:\\SUB\\RO.TXT") & DOS_A_RDONLY, DOS_A_RDONLY);
  EXPECT_EQ(dos_get_attr("D:\\SUB\\" + dot) & DOS_A_HIDDEN, DOS_A_HIDDEN);
}

TEST_F(Copy, LongNamesSurviveADirectoryWithTheSameShortNames) {
  // A long name at the root and one in SUB that come out under the same short name; SUB is
  // copied first and sees its own long name under it.
  dir("SUB");
  for (int i = 0; i < 60; ++i) {
    write(c("Document number " + std::to_string(i) + ".text"), "top");
    write(c("SUB/Document file " + std::to_string(i) + ".text"), "sub");
  }
  auto top = aliases_in("C:"), sub = aliases_in("C:\\SUB");
  std::string top_name, sub_name;
  for (auto& [host, alias] : top)
    for (auto& [h, a] : sub)
      if (a == alias && top_name.empty()) top_name = host, sub_name = h;
  if (top_name.empty()) GTEST_SKIP() << "no two names share a short name here";
  for (auto& [host, alias] : top)
    if (host != top_name && host != "SUB") unlink(c(host).c_str());
  for (auto& [host, alias] : sub)
    if (host != sub_name) unlink(c("SUB/" + host).c_str());
  draw_all();
  for (int i = 0; i < panel_file_count(panel(1)); ++i) panel_files(panel(1))[i].flags |= FE_MARKED;
  accept();
  copy_or_move(CM_COPY);
  EXPECT_EQ(slurp(d(top_name)), "top") << top_name;
  EXPECT_EQ(slurp(d("SUB/" + sub_name)), "sub") << sub_name;
}

TEST_F(Copy, ATreeOfAlikeLongNamesArrivesWhole) {
  // Short names are made per directory: in the target, the short name a file had in its source
  // may already stand for another file copied before it.
  dir("MANY");
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("Document number " + std::to_string(i) + ".text");
  for (int i = 0; i < 40; ++i) names.push_back("Directory number " + std::to_string(i));
  for (const std::string& n : names) {
    if (n[1] == 'i') {
      dir("MANY/" + n);
      write(c("MANY/" + n + "/in.txt"), n);
    } else {
      write(c("MANY/" + n), n);
    }
  }
  draw_all();
  cursor_on("MANY");
  accept();
  copy_or_move(CM_COPY);
  for (const std::string& n : names)
    EXPECT_EQ(slurp(d("MANY/" + n + (n[1] == 'i' ? "/in.txt" : ""))), n) << n;
  EXPECT_EQ(aliases_in("D:\\MANY").size(), names.size()) << "nothing more arrived";
}

TEST_F(Copy, SkipLeavesATargetAndItsMarkAllAsksNoMore) {
  for (const char* n : {"x.txt", "y.txt", "z.txt"}) {
    write(c(n), "new");
    write(d(n), "old");
  }
  draw_all();
  for (const char* n : {"x.txt", "y.txt", "z.txt"}) mark(n);
  accept();
  answer({" Copy ", "The file", "\"x.txt\"", "already EXISTS", " Overwrite ", " All ", " Skip "}, K_S);
  answer({"\"y.txt\""}, K_A);
  copy_or_move(CM_COPY);
  EXPECT_EQ(slurp(d("x.txt")), "old");
  EXPECT_TRUE(marked("x.txt")) << "what was not copied keeps its mark";
  EXPECT_EQ(slurp(d("y.txt")), "new");
  EXPECT_EQ(slurp(d("z.txt")), "new") << "no question after All";
  EXPECT_FALSE(marked("z.txt"));
}

TEST_F(Copy, NothingIsEverCopiedOntoItself) {
  struct Case {
    const char* what;
    const char* right;  // the other panel's path: the target
    int mode;
    const char* entry;
  } cases[] = {
      {"a file into its own directory", "C:\\", CM_COPY, "x.txt"},
      {"a file moved onto itself through another letter", "E:\\", CM_RENAME, "x.txt"},
      {"a tree copied below itself", "C:\\A\\SUB", CM_COPY, "A"},
      {"a tree moved below itself", "C:\\A\\SUB", CM_RENAME, "A"},
      {"a tree moved into itself through another letter", "E:\\A", CM_RENAME, "A"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    write(c("x.txt"), "precious");
    dir("A");
    dir("A/SUB");
    write(c("A/a.txt"), "also");
    begin(k.right, "E=" + root);
    cursor_on(k.entry);
    accept();
    answer({"Unable to Copy/Move"}, K_ENTER);
    copy_or_move(k.mode);
    EXPECT_EQ(slurp(c("x.txt")), "precious");
    EXPECT_EQ(slurp(c("A/a.txt")), "also");
    EXPECT_FALSE(exists(c("A/SUB/A")));
    EXPECT_TRUE(script.empty());
    script.clear();
  }
}

// Below the top only directories that were there already are looked at: one of them may be a
// link that leads back into the tree being copied.
TEST_F(Copy, ADirectoryAlreadyInTheTargetThatLeadsIntoTheSourceIsRefused) {
  dir("A");
  dir("A/SUB");
  dir("A/SUB/DEEP");
  write(c("A/SUB/DEEP/f.txt"), "f");
  ASSERT_EQ(mkdir(d("A").c_str(), 0755), 0);
  ASSERT_EQ(symlink(c("A/SUB/DEEP").c_str(), d("A/SUB").c_str()), 0);
  draw_all();
  cursor_on("A");
  accept();
  answer({"Unable to Copy/Move"}, K_ENTER);
  copy_or_move(CM_COPY);
  EXPECT_FALSE(exists(c("A/SUB/DEEP/DEEP")));
  EXPECT_EQ(slurp(c("A/SUB/DEEP/f.txt")), "f");
}

TEST_F(Copy, AMoveTakesEveryFileOfATreeAndThenItsSource) {
  dir("BIG");
  for (int i = 0; i < 40; ++i) write(c("BIG/f" + std::to_string(i) + ".txt"), std::to_string(i));
  dir("BIG/IN");
  write(c("BIG/IN/ro.txt"), "ro");
  chmod(c("BIG/IN/ro.txt").c_str(), 0444);
  draw_all();
  mark("BIG");
  delete_flags = DF_CANCELLED;  // left over from an earlier delete
  accept();
  copy_or_move(CM_RENAME);  // to D: a move
  for (int i = 0; i < 40; ++i) EXPECT_EQ(slurp(d("BIG/f" + std::to_string(i) + ".txt")), std::to_string(i));
  EXPECT_EQ(slurp(d("BIG/IN/ro.txt")), "ro");
  EXPECT_FALSE(exists(c("BIG"))) << "the source goes without a question";

  // On the same drive: into a new directory, then the source goes.
  dir("BIG2");
  write(c("BIG2/a"), "a");
  dir("DEST");
  begin("C:\\DEST");
  mark("BIG2");
  accept();
  copy_or_move(CM_RENAME);
  EXPECT_EQ(slurp(c("DEST/BIG2/a")), "a");
  EXPECT_FALSE(exists(c("BIG2")));
}

TEST_F(Copy, AMarkedFileWhoseRenameFailsIsCopiedAndOnlyThenRemoved) {
  dir("DEST");
  write(c("x.txt"), "new");
  write(c("DEST/x.txt"), "old");
  write(c("y.txt"), "why");
  begin("C:\\DEST");
  mark("x.txt");
  mark("y.txt");
  accept();
  answer({"\"x.txt\"", " Rename "}, K_O);
  copy_or_move(CM_RENAME);
  EXPECT_EQ(slurp(c("DEST/x.txt")), "new");
  EXPECT_FALSE(exists(c("x.txt"))) << "copied in full: the source goes";
  EXPECT_EQ(slurp(c("DEST/y.txt")), "why") << "renamed";
  EXPECT_FALSE(exists(c("y.txt")));

  // Skipped: the source stays.
  write(c("x.txt"), "newer");
  begin("C:\\DEST");
  mark("x.txt");
  accept();
  answer({"\"x.txt\""}, K_S);
  copy_or_move(CM_RENAME);
  EXPECT_EQ(slurp(c("x.txt")), "newer");
  EXPECT_EQ(slurp(c("DEST/x.txt")), "new");
}

TEST_F(Copy, ASourceThatCannotBeReadGivesNoCopyAndStays) {
  write(c("gone.txt"), "soon gone");
  write(c("y.txt"), "y");
  ASSERT_EQ(mkfifo(c("pipe").c_str(), 0644), 0);
  draw_all();
  mark("gone.txt");
  mark("y.txt");
  unlink(c("gone.txt").c_str());  // vanished after the listing
  accept();
  answer({"Unable to Copy/Move"}, K_ENTER);
  copy_or_move(CM_RENAME);
  EXPECT_FALSE(exists(d("gone.txt")));
  EXPECT_FALSE(exists(d("y.txt"))) << "a failure passes over the rest";
  EXPECT_EQ(slurp(c("y.txt")), "y");

  begin();
  cursor_on("pipe");
  if (panel_current(panel(1)) >= 0 && find(panel(1), "pipe") >= 0) {
    accept();
    answer({"Unable to Copy/Move"}, K_ENTER);
    copy_or_move(CM_RENAME);
    EXPECT_FALSE(exists(d("pipe")));
    EXPECT_TRUE(exists(c("pipe")));
  }
}

TEST_F(Copy, TheSingleEntryTakesANewNameOrADirectory) {
  struct Case {
    const char* what;
    int mode;
    const char* entry;
    const char* typed;
    const char* want;  // host path below C: that must hold "data" afterwards
    bool source_stays;
  } cases[] = {
      {"F6 to a bare new name renames", CM_RENAME, "x.txt", "new.txt", "new.txt", false},
      {"F6 to a directory moves into it", CM_RENAME, "x.txt", "DEST", "DEST/x.txt", false},
      {"F5 to a new name in a directory", CM_COPY, "x.txt", "C:\\DEST\\copy.txt", "DEST/copy.txt", true},
      {"F5 to a path ending in the name", CM_COPY, "x.txt", "C:\\DEST\\x.txt", "DEST/x.txt", true},
      {"F6 of a directory renames it", CM_RENAME, "A", "B", "B/a.txt", false},
      {"F5 into a directory whose name ends like the file's", CM_COPY, "x.txt", "C:\\DEST\\AX.TXT",
       "DEST/AX.TXT/x.txt", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_EQ(std::system(("rm -rf '" + root + "'/*").c_str()), 0);
    write(c("x.txt"), "data");
    dir("DEST");
    dir("DEST/AX.TXT");
    dir("A");
    write(c("A/a.txt"), "data");
    begin();
    cursor_on(k.entry);
    accept(k.typed);
    copy_or_move(k.mode);
    EXPECT_EQ(slurp(c(k.want)), "data");
    const std::string src = k.entry == std::string("A") ? "A/a.txt" : "x.txt";
    EXPECT_EQ(exists(c(src)), k.source_stays);
  }
  // The cursor lands on a short new name.
  EXPECT_FALSE(exists(c("new.txt/x.txt")));
  ASSERT_EQ(std::system(("rm -rf '" + root + "'/*").c_str()), 0);
  write(c("x.txt"), "data");
  begin();
  cursor_on("x.txt");
  accept("renamed.txt");
  copy_or_move(CM_RENAME);
  EXPECT_STREQ(panel(1).land_on, "renamed.txt");

  // ".." alone: the prompt, then nothing.
  dir("SUB");
  begin();
  std::snprintf(panel(1).path, sizeof panel(1).path, "C:\\SUB");
  draw_all();
  cursor_on("..");
  answer({"\"..\""}, K_ENTER);
  copy_or_move(CM_COPY);
  EXPECT_FALSE(exists(d("..")) && exists(d("SUB")));
}

TEST_F(Copy, EscStopsTheTreeBeingCopiedAndAMovedTreeKeepsItsSource) {
  dir("T1");
  for (const char* n : {"a", "b", "c"}) write(c(std::string("T1/") + n), std::string(1000, 'z'));
  write(c("z.txt"), "zed");
  draw_all();
  mark("T1");
  mark("z.txt");
  then([] {
    hl_key(K_ENTER);
    hl_key(K_ESC);  // typed ahead: seen while the first file is copied
  });
  copy_or_move(CM_RENAME);
  int copied = 0;
  for (const char* n : {"a", "b", "c"}) copied += exists(d(std::string("T1/") + n));
  EXPECT_EQ(copied, 0) << "the file being copied is removed, the rest not begun";
  for (const char* n : {"a", "b", "c"}) EXPECT_TRUE(exists(c(std::string("T1/") + n))) << n;
  EXPECT_EQ(slurp(d("z.txt")), "zed") << "the next marked item still goes";
  EXPECT_FALSE(exists(c("z.txt")));
}

TEST_F(Copy, TheBarsStayInsideTheirWidthAndTheTimeRuns) {
  struct Case {
    uint64_t done, total, file_done, file_length;
    int blocks, total_blocks;
    const char* pct;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, "0%"},
      {5, 10, 5, 10, 19, 19, "50%"},
      {10, 10, 10, 10, 39, 39, "100%"},
      {5ull << 30, 10, 5ull << 30, 100, 39, 39, "100%"},  // a listing older than the file
      {3ull << 32, 6ull << 32, 3ull << 32, 6ull << 32, 19, 19, "50%"},
  };
  for (const Case& k : cases) {
    copy_op.total_bytes = k.total;
    copy_op.done_bytes = k.done;
    progress_open();
    progress_update(k.file_done, k.file_length);
    const int top = screen_info.rows / 2 - 7, left = screen_info.columns / 2 - 30;
    int current = 0, total = 0;
    for (int col = left + 10; col < left + 10 + 39 + 5; ++col) {
      current += hl_char(top + 6, col) == 0xDB;
      total += hl_char(top + 8, col) == 0xDB;
    }
    EXPECT_EQ(current, k.blocks) << k.file_done << "/" << k.file_length;
    EXPECT_EQ(total, k.total_blocks) << k.done << "/" << k.total;
    EXPECT_NE(hl_row(top + 8).find(k.pct), std::string::npos) << hl_row(top + 8);
    progress_close();
  }
  // The elapsed time, from the moment the window opened.
  progress_open();
  const int top = screen_info.rows / 2 - 7;
  EXPECT_NE(hl_row(top + 1).find("Time: 00:00:00"), std::string::npos) << hl_row(top + 1);
  hl_advance_ms(3723'000);
  progress_tick();
  EXPECT_NE(hl_row(top + 1).find("Time: 01:02:03"), std::string::npos) << hl_row(top + 1);
  progress_close();
}

TEST_F(Copy, CtrlF6RenamesWhereTheNameStands) {
  write(c("w.txt"), "w");
  write(c("v.txt"), "v");
  dir("DIR1");
  write(c("DIR1/keep"), "k");
  draw_all();
  cursor_on("w.txt");
  draw_all();
  then([] {
    EXPECT_EQ(hl_char(cursor_cell_row, cursor_cell_col), 'w');
    hl_key(K_END);
    for (int i = 0; i < 5; ++i) hl_key(K_BSP);
    hl_type("u.txt");
    hl_key(K_ENTER);
  });
  rename_in_place();
  EXPECT_EQ(slurp(c("u.txt")), "w");
  EXPECT_STREQ(panel(1).land_on, "u.txt");
  EXPECT_TRUE(panel(1).flags & PF_REREAD);

  // A file of the new name: asked; Esc keeps both, Delete replaces it.
  draw_all();
  cursor_on("u.txt");
  draw_all();
  auto retype = [this](const char* name) {
    then([name] {
      hl_key(K_END);
      for (int i = 0; i < 5; ++i) hl_key(K_BSP);
      hl_type(name);
      hl_key(K_ENTER);
    });
  };
  retype("v.txt");
  answer({" Rename the file ", " NEWNAME ", "v.txt", " already exist ", " Delete "}, K_ESC);
  rename_in_place();
  EXPECT_EQ(slurp(c("u.txt")), "w");
  EXPECT_EQ(slurp(c("v.txt")), "v");
  retype("v.txt");
  answer({" already exist "}, K_D);
  rename_in_place();
  EXPECT_EQ(slurp(c("v.txt")), "w");
  EXPECT_FALSE(exists(c("u.txt")));

  // A directory in the way is never deleted for a name.
  draw_all();
  cursor_on("v.txt");
  draw_all();
  then([] {
    hl_key(K_END);
    for (int i = 0; i < 5; ++i) hl_key(K_BSP);
    hl_type("dir1");
    hl_key(K_ENTER);
  });
  answer({"Unable to Copy/Move"}, K_ENTER);
  rename_in_place();
  EXPECT_EQ(slurp(c("DIR1/keep")), "k");
  EXPECT_EQ(slurp(c("v.txt")), "w");
}

TEST_F(Copy, TheStepsAreTraced) {
  dir("DEST");
  write(c("x.txt"), "new");
  write(c("DEST/x.txt"), "old");
  write(c("y.txt"), "y");
  begin("C:\\DEST");
  settings.state |= ST_TRACE;
  mark("x.txt");
  accept();
  answer({"\"x.txt\""}, K_O);
  copy_or_move(CM_RENAME);
  draw_all();
  cursor_on("y.txt");
  accept();
  copy_or_move(CM_COPY);
  settings.state &= ~ST_TRACE;
  const std::string log = slurp(root + "/QX.TRC");
  for (const char* name : {"qx_copmov: in/out", "    try rename", "    goto TRY_MOVE",
                           "    before _getfileattr", "    fileattr said: out file doesnt exist",
                           "copyg before getobj", "copyg after getobj", "C:\\x.txt"})
    EXPECT_NE(log.find(std::string("\n") + name), std::string::npos) << name;
}

}  // namespace

namespace {

std::string g_vanishing;  // removed by the hook below at the first block

void remove_vanishing() {
  if (g_vanishing.empty()) return;
  if (std::system(("rm -rf '" + g_vanishing + "'").c_str()) != 0) ADD_FAILURE();
  g_vanishing.clear();
}

}  // namespace

TEST_F(Copy, AMovedSourceStaysWhenItsTargetDirectoryVanishesMidCopy) {
  struct Case {
    const char* what;
    const char* source;  // in C:\, marked
    bool dir;
  };
  for (const Case& k : {Case{"a file", "big.bin", false}, Case{"a tree", "TREE", true}}) {
    SCOPED_TRACE(k.what);
    mkdir(d("SUB").c_str(), 0755);
    if (k.dir) {
      dir("TREE");
      write(c("TREE/a.bin"), std::string(4096, 'a'));
      write(c("TREE/b.bin"), std::string(4096, 'b'));
    } else {
      write(c("big.bin"), std::string(100000, 'x'));
    }
    begin("D:\\SUB");
    mark(k.source);
    g_vanishing = d("SUB");
    copy_block_hook = remove_vanishing;
    accept();
    answer({"Unable to Copy/Move"}, K_ENTER);
    copy_or_move(CM_RENAME);
    copy_block_hook = nullptr;
    EXPECT_FALSE(exists(d("SUB")));
    if (k.dir) {
      EXPECT_EQ(slurp(c("TREE/a.bin")), std::string(4096, 'a'));
      EXPECT_EQ(slurp(c("TREE/b.bin")), std::string(4096, 'b'));
    } else {
      EXPECT_EQ(slurp(c("big.bin")).size(), 100000u) << "the source is kept";
    }
    EXPECT_TRUE(marked(k.source));
  }
}

TEST_F(Copy, AnOverwriteReplacesALinkAndEscLeavesItAsItWas) {
  const std::string out = host_temp_dir("qxcopy-out");
  write(out + "/victim", "outside, not ours");
  write(c("x.txt"), std::string(50000, 'n'));
  ASSERT_EQ(symlink((out + "/victim").c_str(), d("x.txt").c_str()), 0);
  struct Case {
    const char* what;
    bool esc;
  };
  for (const Case& k : {Case{"Esc during the copy", true}, Case{"copied in full", false}}) {
    SCOPED_TRACE(k.what);
    begin();
    cursor_on("x.txt");
    accept();
    then([esc = k.esc] {
      EXPECT_TRUE(on_screen("already EXISTS"));
      hl_key(K_O);
      if (esc) hl_key(K_ESC);  // typed ahead: seen after the first block
    });
    copy_or_move(CM_COPY);
    EXPECT_EQ(slurp(out + "/victim"), "outside, not ours");
    struct stat st;
    ASSERT_EQ(lstat(d("x.txt").c_str(), &st), 0);
    EXPECT_EQ(S_ISLNK(st.st_mode), k.esc) << "the link stays, or a file takes its name";
    if (!k.esc) {
      EXPECT_EQ(slurp(d("x.txt")), std::string(50000, 'n'));
    }
  }
  ASSERT_EQ(std::system(("rm -rf '" + out + "'").c_str()), 0);
}

TEST_F(Copy, ALinkToADirectoryMovesAsALink) {
  const std::string out = host_temp_dir("qxcopy-out");
  write(out + "/inside.txt", "stays outside");
  ASSERT_EQ(symlink(out.c_str(), c("OUTLNK").c_str()), 0);
  write(c("plain.txt"), "p");
  dir("DEST");
  begin("C:\\DEST");
  mark("OUTLNK");
  mark("plain.txt");
  accept();
  copy_or_move(CM_RENAME);
  EXPECT_EQ(slurp(out + "/inside.txt"), "stays outside");
  struct stat st;
  ASSERT_EQ(lstat(c("DEST/OUTLNK").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link itself was renamed";
  EXPECT_FALSE(exists(c("OUTLNK")));
  EXPECT_EQ(slurp(c("DEST/plain.txt")), "p");
  ASSERT_EQ(std::system(("rm -rf '" + out + "'").c_str()), 0);
}

TEST_F(Copy, WhatATreeCopyPassesOverIsNamedAndAMoveKeepsItsSource) {
  dir("T");
  write(c("T/a.txt"), "a");
  dir("T/REAL");
  ASSERT_EQ(symlink(c("T/REAL").c_str(), c("T/DLINK").c_str()), 0);
  ASSERT_EQ(mkfifo(c("T/PIPE").c_str(), 0644), 0);
  draw_all();
  struct Case {
    const char* what;
    int mode;
  };
  for (const Case& k : {Case{"copy", CM_COPY}, Case{"move", CM_RENAME}}) {
    SCOPED_TRACE(k.what);
    ASSERT_EQ(std::system(("rm -rf '" + d("T") + "'").c_str()), 0);
    begin();
    mark("T");
    accept();
    // The listing names each entry passed over (in the directory's order).
    then([] {
      EXPECT_TRUE(on_screen("Unable to Copy/Move"));
      EXPECT_TRUE(on_screen("DLINK") || on_screen("PIPE"));
      hl_key(K_ENTER);
    });
    then([] {
      EXPECT_TRUE(on_screen("DLINK") || on_screen("PIPE"));
      hl_key(K_ENTER);
    });
    if (k.mode != CM_COPY) answer({"Unable to Copy/Move", "T"}, K_ENTER);
    copy_or_move(k.mode);
    EXPECT_EQ(slurp(d("T/a.txt")), "a");
    EXPECT_FALSE(exists(d("T/DLINK")));
    EXPECT_FALSE(exists(d("T/PIPE")));
    EXPECT_TRUE(exists(c("T/a.txt"))) << "the source is whole";
    EXPECT_TRUE(exists(c("T/DLINK")));
    EXPECT_TRUE(marked("T")) << "what was not taken whole keeps its mark";
  }
  // A move on the drive takes them as they are.
  dir("DEST");
  begin("C:\\DEST");
  mark("T");
  accept();
  copy_or_move(CM_RENAME);
  struct stat st;
  EXPECT_TRUE(lstat(c("DEST/T/DLINK").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
  EXPECT_TRUE(lstat(c("DEST/T/PIPE").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_EQ(slurp(c("DEST/T/a.txt")), "a");
  EXPECT_FALSE(exists(c("T")));
}

namespace {

// What the sync hook saw: how often it ran, and whether every source and copy was there then.
struct SyncSeen {
  std::vector<std::string> sources, copies;
  int syncs = 0;
  bool all_there = true;
  int fail_with = 0;  // the errno a sync fails with
} g_sync;

int watch_sync(int) {
  ++g_sync.syncs;
  for (const auto* list : {&g_sync.sources, &g_sync.copies})
    for (const std::string& path : *list) g_sync.all_there &= exists(path);
  return g_sync.fail_with;
}

}  // namespace

TEST_F(Copy, AMovedSourceGoesOnlyAfterTheSyncOfItsCopy) {
  struct Case {
    const char* what;
    int fail_with;
  };
  for (const Case& k : {Case{"synced", 0}, Case{"the sync fails", ENOSPC}}) {
    SCOPED_TRACE(k.what);
    write(c("a.txt"), "alpha");
    write(c("b.txt"), std::string(70000, 'b'));
    dir("TREE");
    write(c("TREE/in.txt"), "inner");
    begin();
    for (const char* n : {"a.txt", "b.txt", "TREE"}) mark(n);
    g_sync = {};
    g_sync.sources = {c("a.txt"), c("b.txt"), c("TREE/in.txt")};
    g_sync.copies = {d("a.txt"), d("b.txt"), d("TREE/in.txt")};
    g_sync.fail_with = k.fail_with;
    dos_sync_hook = watch_sync;
    accept();
    if (k.fail_with) answer({"Unable to Copy/Move"}, K_ENTER);
    copy_or_move(CM_RENAME);
    dos_sync_hook = nullptr;
    EXPECT_EQ(g_sync.syncs, 1) << "one sync for the whole batch";
    EXPECT_TRUE(g_sync.all_there) << "nothing removed before the sync";
    for (const std::string& copy : g_sync.copies) EXPECT_TRUE(exists(copy)) << copy;
    for (const std::string& source : g_sync.sources)
      EXPECT_EQ(exists(source), k.fail_with != 0) << source;
    for (const char* n : {"a.txt", "b.txt", "TREE"})
      EXPECT_EQ(marked(n), k.fail_with != 0) << n << ": what stayed keeps its mark";
    const std::string clear = "rm -rf '" + other + "'/* '" + c("TREE") + "' '" + c("a.txt") +
                              "' '" + c("b.txt") + "'";
    if (std::system(clear.c_str()) != 0) ADD_FAILURE();
  }
}

namespace {

int refuse_sub(const char* host_dir) {
  const std::string_view dir = host_dir;
  return dir.size() >= 4 && dir.substr(dir.size() - 4) == "/SUB" ? EACCES : 0;
}

}  // namespace

TEST_F(Copy, ADirectoryThatCannotBeListedIsNamedNotCopiedAsEmptyAndAMoveKeepsIt) {
  dir("T");
  write(c("T/a.txt"), "a");
  dir("T/SUB");
  write(c("T/SUB/s.txt"), "s");
  draw_all();
  for (int mode : {CM_COPY, CM_RENAME}) {
    SCOPED_TRACE(mode == CM_COPY ? "copy" : "move");
    ASSERT_EQ(std::system(("rm -rf '" + d("T") + "'").c_str()), 0);
    begin();
    mark("T");
    accept();
    answer({"Unable to Copy/Move", "SUB"}, K_ENTER);
    if (mode != CM_COPY) answer({"Unable to Copy/Move", "T"}, K_ENTER);
    dos_list_hook = refuse_sub;
    copy_or_move(mode);
    dos_list_hook = nullptr;
    EXPECT_EQ(slurp(d("T/a.txt")), "a");
    EXPECT_FALSE(exists(d("T/SUB/s.txt")));
    EXPECT_TRUE(exists(c("T/SUB/s.txt"))) << "the source is whole";
    EXPECT_TRUE(exists(c("T/a.txt")));
    EXPECT_TRUE(marked("T")) << "what was not taken whole keeps its mark";
  }
}
