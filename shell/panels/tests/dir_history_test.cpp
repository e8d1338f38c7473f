// The directory history: what is recorded, in which order, and its picker.
#include <cstring>
#include <string>
#include <vector>

#include "panel_fixture.h"

namespace {

// Checks the record of visited directories from outside: paths go in through record_directory or
// through a panel's reading, and come back as a list of the slots in use, oldest first. The picker
// tests queue their keys before calling dir_history_pick, because that call returns only once a
// choice or Esc has been made.
std::vector<std::string> history() {
  std::vector<std::string> out;
  for (const auto& slot : settings.dir_history)
    if (slot[0]) out.emplace_back(slot, strnlen(slot, sizeof slot));
  return out;
}

void record(const char* path) {
  Panel p{};
  std::strcpy(p.path, path);
  record_directory(p);
}

}  // namespace

TEST_F(PanelTest, HistoryKeepsSixPathsNewestLast) {
  record("C:\\");
  EXPECT_TRUE(history().empty()) << "a root is not recorded";
  record("c:\\one");
  record("C:\\TWO");
  // Matching ignores case: this spelling replaces c:\one and takes the newest place, so two paths
  // remain, not three.
  record("C:\\ONE");
  EXPECT_EQ(history(), (std::vector<std::string>{"C:\\TWO", "C:\\ONE"}));
  // Two paths plus five make seven for six places, so C:\TWO, by now the oldest, drops out.
  for (const char* p : {"C:\\3", "C:\\4", "C:\\5", "C:\\6", "C:\\7"}) record(p);
  EXPECT_EQ(history(), (std::vector<std::string>{"C:\\ONE", "C:\\3", "C:\\4", "C:\\5", "C:\\6", "C:\\7"}));
  // A path longer than a slot is not recorded at all, rather than cut.
  std::string deep = "C:\\" + std::string(62, 'D');
  record(deep.c_str());
  EXPECT_EQ(history().back(), "C:\\7");
  // Three characters plus 61 make 64, the longest path accepted; the 65 above were refused.
  std::string fits = "C:\\" + std::string(61, 'E');
  record(fits.c_str());
  EXPECT_EQ(history().back(), fits);
  EXPECT_EQ(history().front(), "C:\\3");
}

TEST_F(PanelTest, ReadingRecordsTheDirectory) {
  dir("SEEN");
  ASSERT_EQ(dos_chdir("C:\\SEEN"), 0);
  panel_take_current_dir(panel(1));
  draw_all();
  EXPECT_EQ(history(), (std::vector<std::string>{"C:\\SEEN"}));
}

TEST_F(PanelTest, HistoryPickerGoesToTheChosenDirectory) {
  dir("FIRST");
  dir("SECOND");
  file("SECOND/inside");
  record("C:\\FIRST");
  record("C:\\SECOND");
  draw_all();
  then([] {
    EXPECT_EQ(hl_text(11, 21, 40).find(" Directories "), 13u) << hl_row(11);
    EXPECT_EQ(hl_text(12, 22, 8), "C:\\FIRST");
    EXPECT_EQ(hl_text(13, 22, 9), "C:\\SECOND");
    hl_key(K_DOWN);
  });
  then_key(K_ENTER);
  std::string typed;
  EXPECT_EQ(dir_history_pick(typed), 0);
  EXPECT_STREQ(active_panel()->path, "C:\\SECOND");
  EXPECT_TRUE(active_panel()->flags & PF_REREAD);
  qx_drawall();
  EXPECT_EQ(names(*active_panel()), ".. inside");
}

TEST_F(PanelTest, HistoryPickerLeavesThePathToTypeWithCtrlEnter) {
  record("C:\\FIRST");
  draw_all();
  std::string typed = "stale";
  then_key(K_CTRL_ENTER, KB_CTRL);
  // Ctrl-Enter and Esc both give -1, so a caller tells them apart by typed: the path, or empty.
  EXPECT_EQ(dir_history_pick(typed), -1);
  EXPECT_EQ(typed, "C:\\FIRST");
  EXPECT_STREQ(active_panel()->path, "C:\\");
  then_key(K_ESC);
  EXPECT_EQ(dir_history_pick(typed), -1);
  EXPECT_EQ(typed, "");
}
