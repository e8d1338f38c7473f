// Compare directories, the list of marked names and the filter dialog, on drawn panels.
#include <sys/resource.h>
#include <sys/time.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "panel_fixture.h"
#include "panel_lists.h"

namespace {


class PanelLists : public PanelTest {
 protected:
  // A file with its size and its modification time, in hours after a fixed moment.
  void dated(const std::string& rel, size_t size, int hours) {
    file(rel, size);
    const time_t t = 1700000000 + hours * 3600;
    struct timeval tv[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimes(host(rel).c_str(), tv), 0);
  }
  static void show(int n, const char* path) {
    Panel& p = panel(n);
    std::snprintf(p.path, sizeof p.path, "%s", path);
    p.flags |= PF_ON | PF_REREAD;
  }
  // The marked names of a panel in table order.
  static std::string marked(const Panel& p) {
    std::string s;
    for (int i = 0; i < panel_file_count(p); ++i)
      if (panel_files(p)[i].flags & FE_MARKED)
        s += (s.empty() ? "" : " ") + std::string(panel_files(p)[i].name);
    return s;
  }
  static void clear_marks() {
    for (int n : {1, 2})
      for (int i = 0; i < panel_file_count(panel(n)); ++i)
        panel_files(panel(n))[i].flags &= ~FE_MARKED;
  }
  std::string host_file(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool box_says(const char* text) {
    for (int r = 1; r <= 25; ++r)
      if (hl_row(r).find(text) != std::string::npos) return true;
    return false;
  }
  // At the next wait: whether a box shows the text, then Enter for its button.
  void answer_box(const char* text) {
    then([this, text] {
      box_seen = box_says(text);
      hl_key(K_ENTER);
    });
  }
  bool box_seen = false;
};

// Left and right: each pair of files differs in one way.
TEST_F(PanelLists, EachCompareModeMarksWhatItSelectsInBothPanels) {
  for (const char* d : {"L", "R", "L/SUB", "R/SUB", "L/ONLYDIR"}) dir(d);
  dated("L/same.txt", 100, 0), dated("R/same.txt", 100, 0);
  dated("L/newer.txt", 100, 5), dated("R/newer.txt", 100, 0);
  dated("L/older.txt", 100, 0), dated("R/older.txt", 100, 5);
  dated("L/bigger.txt", 200, 0), dated("R/bigger.txt", 100, 0);
  dated("L/onlyl.txt", 100, 0), dated("R/onlyr.txt", 100, 0);
  show(1, "C:\\L");
  show(2, "C:\\R");
  draw_all();
  const struct {
    int mode;
    const char* left;
    const char* right;
  } cases[] = {
      {COMPARE_NOT_EQUAL, "bigger.txt newer.txt older.txt onlyl.txt",
       "bigger.txt newer.txt older.txt onlyr.txt"},
      {COMPARE_GREATER, "bigger.txt newer.txt onlyl.txt", "older.txt onlyr.txt"},
      {COMPARE_EQUAL, "same.txt", "same.txt"},
  };
  for (const auto& c : cases) {
    clear_marks();
    EXPECT_GT(compare_directories(c.mode), 0);
    EXPECT_EQ(marked(panel(1)), c.left) << c.mode;
    EXPECT_EQ(marked(panel(2)), c.right) << c.mode;
    EXPECT_TRUE(panel(1).flags & PF_REDRAW);
    EXPECT_TRUE(settings.state & ST_SYNC_DIR);
  }
  // Marks are only added: what was marked stays.
  clear_marks();
  panel_files(panel(1))[find(panel(1), "same.txt")].flags |= FE_MARKED;
  compare_directories(COMPARE_GREATER);
  EXPECT_EQ(marked(panel(1)), "bigger.txt newer.txt onlyl.txt same.txt");
}

TEST_F(PanelLists, TheSameDirectoryTwiceIsIdenticalAndEqualThroughout) {
  dir("D");
  dated("D/a.txt", 1, 0), dated("D/b.txt", 2, 1);
  show(1, "C:\\D");
  show(2, "C:\\D");
  draw_all();
  answer_box("to be identical");
  EXPECT_EQ(compare_directories(COMPARE_NOT_EQUAL), 0);
  EXPECT_TRUE(box_seen);
  EXPECT_EQ(marked(panel(1)), "");
  EXPECT_EQ(compare_directories(COMPARE_EQUAL), 4);
  EXPECT_EQ(marked(panel(1)), "a.txt b.txt");
  EXPECT_EQ(marked(panel(2)), "a.txt b.txt");
}

TEST_F(PanelLists, NoEqualFileSaysTheDirectoriesAppearDifferent) {
  dir("A"), dir("B");
  dated("A/x.txt", 1, 0), dated("B/x.txt", 1, 3);
  show(1, "C:\\A");
  show(2, "C:\\B");
  draw_all();
  answer_box("to be different");
  EXPECT_EQ(compare_directories(COMPARE_EQUAL), 0);
  EXPECT_TRUE(box_seen);
  // A panel without a file list on one side: nothing is compared, no box.
  panel_set_view_mode(panel(2), VIEW_INFO);
  draw_all();
  EXPECT_EQ(compare_directories(COMPARE_NOT_EQUAL), -1);
  EXPECT_EQ(marked(panel(1)), "");
}

TEST_F(PanelLists, ThreeMarkedNamesGoIntoTheListPaddedWithCrLfBetween) {
  for (const char* f : {"a.txt", "bb.c", "longname.doc", "skip.me"}) file(f);
  draw_all();
  for (const char* f : {"a.txt", "bb.c", "longname.doc"})
    panel_files(panel(1))[find(panel(1), f)].flags |= FE_MARKED;
  const uint64_t before = hl_now_ms();
  EXPECT_EQ(list_marked_names(), 3);
  EXPECT_GE(hl_now_ms() - before, 3000u);  // the notice stood for three seconds
  EXPECT_EQ(host_file("QX.TMP"), "a.txt        \r\nbb.c         \r\nlongname.doc ");
  draw_all();
  EXPECT_EQ(panel_files(panel(1))[panel_current(panel(1))].name, std::string("qx.tmp"));
  // Nothing but the list was left in the directory.
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(root)) ++entries;
  EXPECT_EQ(entries, 5);
}

TEST_F(PanelLists, NothingMarkedWritesNoList) {
  file("a.txt");
  draw_all();
  const uint64_t before = hl_now_ms();
  EXPECT_EQ(list_marked_names(), 0);
  EXPECT_GE(hl_now_ms() - before, 3000u);
  EXPECT_FALSE(std::filesystem::exists(host("QX.TMP")));
  EXPECT_FALSE(box_says("No files selected"));  // closed after its time
}

// A list that cannot be written says so and leaves the old one as it was, with no scrap.
TEST_F(PanelLists, AFailedListShowsTheErrorAndLeavesTheOldListWhole) {
  file("a.txt");
  file("b.txt");
  std::ofstream(host("QX.TMP")) << "old list";
  draw_all();
  for (int i = 0; i < panel_file_count(panel(1)); ++i) panel_files(panel(1))[i].flags |= FE_MARKED;
  // The disk takes no more than a few bytes of a file.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  answer_box("Input/Output error");
  const int r = list_marked_names();
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(r, -1);
  EXPECT_TRUE(box_seen);
  EXPECT_EQ(host_file("QX.TMP"), "old list");
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(root)) ++entries;
  EXPECT_EQ(entries, 3);  // a.txt b.txt QX.TMP and no scratch file
  EXPECT_FALSE(panel(1).flags & PF_REREAD);
}

TEST_F(PanelLists, ADirectoryInTheListsPlaceIsLeftAlone) {
  file("a.txt");
  dir("QX.TMP");
  draw_all();
  panel_files(panel(1))[find(panel(1), "a.txt")].flags |= FE_MARKED;
  then_key(K_ENTER);
  EXPECT_EQ(list_marked_names(), -1);
  EXPECT_TRUE(std::filesystem::is_directory(host("QX.TMP")));
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(root)) ++entries;
  EXPECT_EQ(entries, 2);
}

TEST_F(PanelLists, TheFilterDialogChangesTheKindOnlyOnOkButAlwaysKeepsThePattern) {
  for (const char* f : {"a.c", "b.c", "readme.txt"}) file(f);
  draw_all();
  // Custom, then the pattern, Esc: the pattern stays, the kind does not.
  for (uint16_t k : {K_DOWN, K_DOWN, K_TAB}) then_key(k);
  then([] { hl_type("*.c"); });
  then_key(K_ESC);
  filter_dialog(panel(1));
  EXPECT_STREQ(panel(1).filter_mask, "*.c");
  EXPECT_EQ(panel(1).filter_kind, FILTER_ALL);
  EXPECT_FALSE(panel(1).flags & PF_REREAD);
  // The same with Ok: the panel lists the pattern's files and its title shows it.
  for (uint16_t k : {K_DOWN, K_DOWN}) then_key(k);
  then_key(K_CTRL_ENTER, KB_CTRL);
  filter_dialog(panel(1));
  EXPECT_EQ(panel(1).filter_kind, FILTER_CUSTOM);
  EXPECT_TRUE(panel(1).flags & PF_REREAD);
  draw_all();
  EXPECT_EQ(names(panel(1)), "a.c b.c");
  EXPECT_NE(hl_row(panel(1).window.top).find("C:\\*.c"), std::string::npos)
      << hl_row(panel(1).window.top);
  // Back to all files.
  then_key(K_DOWN);
  then_key(K_CTRL_ENTER, KB_CTRL);
  filter_dialog(panel(1));
  EXPECT_EQ(panel(1).filter_kind, FILTER_ALL);
  draw_all();
  EXPECT_EQ(names(panel(1)), "a.c b.c readme.txt");
}

}  // namespace
