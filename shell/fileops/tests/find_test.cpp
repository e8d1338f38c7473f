// Alt-F7 on the headless machine with real host trees: what a pattern finds, the window and
// its list, going to a hit, the limit, Esc during a search, drives that cannot be read.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "cp866.h"
#include "find_tree.h"
#include "fileops.h"
#include "messages.h"
#include "panel_fixture.h"

namespace {


// The host paths `find DIR -mindepth 1 -iname MASK` prints.
std::set<std::string> find_iname(const std::string& dir, const std::string& mask) {
  std::set<std::string> out;
  const std::string cmd = "find '" + dir + "' -mindepth 1 -iname '" + mask + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char line[4096];
  while (std::fgets(line, sizeof line, p)) {
    std::string s(line);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    out.insert(s);
  }
  pclose(p);
  return out;
}

std::string path_of(const FindHit& h) { return h.line.substr(0, h.path_len); }

std::set<std::string> host_paths(const FindSearch& s) {
  std::set<std::string> out;
  for (const FindHit& h : s.hits) {
    std::string host;
    EXPECT_EQ(dos_host_path(path_of(h), host), 0) << h.line;
    out.insert(host);
  }
  return out;
}

class Find : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    draw_all();
  }
  void TearDown() override {
    hl_on_poll(nullptr);
    EXPECT_TRUE(script.empty()) << "every step ran";
    EXPECT_EQ(box_current(), box_base()) << "every box closed";
    PanelTest::TearDown();
  }
  static bool on_screen(const std::string& text) {
    for (int r = 1; r <= screen_info.rows; ++r)
      if (hl_row(r).find(text) != std::string::npos) return true;
    return false;
  }
  // Types a pattern over the last one and answers the drive question with `drive_keys`.
  void pattern(const std::string& text, std::initializer_list<uint16_t> drive_keys = {K_ENTER}) {
    then([text] {
      hl_type(text);
      hl_key(K_ENTER);
    });
    for (uint16_t k : drive_keys) then_key(k);
  }
  static std::string result_row() { return hl_text(screen_info.rows - 6, 6, 70); }
};

TEST_F(Find, MasksFindWhatFindInameFinds) {
  make_find_tree(root);
  struct Case {
    const char* mask;  // ours
    const char* iname;  // find's: a pattern without wildcards also finds names beginning with it
    size_t count;
  } cases[] = {
      {"*.BAK", "*.BAK", 1000},  {"?0?3?.*", "?0?3?.*", 100}, {"b*.txt", "B*.TXT", 1000},
      {"D?5", "D?5", 10},        {"S?", "S?", 900},           {"C12", "C12*", 20},
      {"E0999.EXE", "E0999.EXE", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    FindSearch s;
    s.pattern = c.mask;
    ASSERT_EQ(find_below(s, "C:\\"), 0);
    EXPECT_FALSE(s.lost);
    EXPECT_EQ(s.hits.size(), c.count);
    EXPECT_EQ(host_paths(s), find_iname(root, c.iname));
  }
}

// '?' in `want` stands for one hash character of an alias.
bool like(std::string_view got, std::string_view want) {
  if (got.size() != want.size()) return false;
  for (size_t i = 0; i < want.size(); ++i) {
    const bool hash = (got[i] >= '0' && got[i] <= '9') || (got[i] >= 'A' && got[i] <= 'Z');
    if (want[i] == '?' ? !hash : want[i] != got[i]) return false;
  }
  return true;
}

// A hit's path as the list shows it, without the size and date columns and the padding.
std::string shown_path(const FindHit& h) {
  const size_t tail = h.line.size() - std::max<size_t>(h.path_len, 45);
  std::string shown = h.shown.substr(0, h.shown.size() - tail);
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

// The pattern is matched against the short names, so a name can match by its alias alone;
// the list shows host names where the short name is more than another case of them.
TEST_F(Find, EveryKindOfNameIsFoundAndShownAsTheListShowsIt) {
  dir("Long directory name");
  dir("SUB");
  for (const char* f : {"Annual report 2024.docx", "notes.txt", ".profile", "README", "readme",
                        "Привет.txt", "Long directory name/inner file.text", "SUB/HIDDEN.DAT",
                        "SUB/Case Twin.dat"})
    file(f, 5);
  ASSERT_EQ(dos_set_attr("C:\\SUB\\HIDDEN.DAT", DOS_A_HIDDEN | DOS_A_ARCHIVE), 0);
  struct Case {
    const char* mask;
    std::vector<std::string> shown;  // sorted; '?' for a hash character
  } cases[] = {
      {"*.DOC", {"C:\\Annual report 2024.docx"}},
      {"*.TEX", {"C:\\LONGD~??\\inner file.text"}},  // only its alias ends in .TEX
      {"READ*", {"C:\\README", "C:\\readme"}},
      {"PROFI*", {"C:\\.profile"}},
      {"NOTES", {"C:\\NOTES.TXT"}},  // no wildcard: names beginning with it
      {"*.DAT", {"C:\\SUB\\Case Twin.dat", "C:\\SUB\\HIDDEN.DAT"}},
      {"ПРИВЕТ.*", {"C:\\Привет.txt"}},
      {"*.PDF", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    FindSearch s;
    s.pattern = utf8_to_cp866(c.mask);
    ASSERT_EQ(find_below(s, "C:\\"), 0);
    std::vector<std::string> got;
    for (const FindHit& h : s.hits) got.push_back(shown_path(h));
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got.size(), c.shown.size()) << ::testing::PrintToString(got);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(like(got[i], c.shown[i])) << got[i];
  }
}

TEST_F(Find, TheWindowTheListAndEnterOnAFile) {
  for (const char* d : {"DOCS", "DOCS/OLD", "README.D"}) dir(d);
  for (const char* f : {"DOCS/README", "DOCS/OLD/README.TXT", "README2.DOC", "READ.ME", "X.BAK"})
    file(f, 1234);
  then([] {
    // Rows 4-21 and columns 5-76 on a 25-row screen: the list, the line, status and input.
    EXPECT_EQ(hl_char(4, 5), 0xC9);
    EXPECT_EQ(hl_char(21, 76), 0xBC);
    EXPECT_TRUE(on_screen(" Find file "));
    EXPECT_EQ(hl_char(18, 6), 0xC4);
    EXPECT_EQ(hl_text(19, 6, 16), " File(s) to find");
    hl_type("readme");
    hl_key(K_ENTER);
  });
  then([] {
    // In the lower right of the window, columns 36-73, without a frame.
    const std::string row = hl_text(20, 36, 38);
    EXPECT_NE(row.find(" Current Drive "), std::string::npos) << row;
    EXPECT_NE(row.find(" All Drives "), std::string::npos) << row;
    EXPECT_EQ(hl_text(19, 36, 38), std::string(38, ' '));
    hl_key(K_ENTER);
  });
  then([this] {
    EXPECT_EQ(result_row().substr(0, 15), "4 file(s) found");
    EXPECT_EQ(hl_char(21, 76), 0xBC) << "the window stays";
    EXPECT_EQ(hl_char(18, 6), 0xC4);
    EXPECT_EQ(hl_text(20, 7, 7), "readme ");
    // A directory's own hits come before those below it.
    auto line = [](const std::string& path) { return path + std::string(45 - path.size(), ' '); };
    EXPECT_EQ((std::set<std::string>{hl_text(5, 6, 45), hl_text(6, 6, 45)}),
              (std::set<std::string>{line("C:\\README2.DOC"), line("C:\\README.D")}));
    EXPECT_EQ(hl_text(7, 6, 45), line("C:\\DOCS\\README"));
    EXPECT_EQ(hl_text(8, 6, 45), line("C:\\DOCS\\OLD\\README.TXT"));
    EXPECT_EQ(hl_text(9, 6, 70), std::string(70, ' ')) << "four hits, four lines";
    for (int r = 5; r <= 8; ++r) {
      const std::string size = hl_text(r, 51, 9);
      if (hl_text(r, 6, 45).find("README.D ") != std::string::npos)
        EXPECT_EQ(size[0], '\x10') << "a directory shows its label";
      else
        EXPECT_EQ(size, "     1234");
    }
    for (int r = 5; hl_text(r, 6, 45).find("README.TXT") == std::string::npos; ++r)
      hl_key(K_DOWN);
    hl_key(K_ENTER);
  });
  EXPECT_GE(find_file(), 0);
  EXPECT_STREQ(panel(1).path, "C:\\DOCS\\OLD");
  EXPECT_TRUE(panel(1).flags & PF_REREAD);
  qx_drawall();
  const int at = panel_current(panel(1));
  ASSERT_GE(at, 0);
  EXPECT_STREQ(panel_files(panel(1))[at].name, "readme.txt");
}

TEST_F(Find, ADirectoryHitShowsThatDirectoryAndEscLeavesThePanel) {
  dir("TOOLS");
  dir("TOOLS/BIN");
  file("TOOLS/BIN/A.COM");
  pattern("BIN");
  then_key(K_ENTER);
  EXPECT_EQ(find_file(), 0);
  EXPECT_STREQ(panel(1).path, "C:\\TOOLS\\BIN");

  // Esc in the list, and Esc at the pattern, leave the panel where it is.
  pattern("A.COM");
  then([] {
    EXPECT_TRUE(on_screen("C:\\TOOLS\\BIN\\A.COM"));
    hl_key(K_ESC);
  });
  EXPECT_EQ(find_file(), -1);
  then([] {
    EXPECT_EQ(hl_text(20, 7, 5), "A.COM") << "the pattern is kept";
    hl_key(K_ESC);
  });
  EXPECT_EQ(find_file(), -1);
  EXPECT_STREQ(panel(1).path, "C:\\TOOLS\\BIN");
}

TEST_F(Find, NoHitsKeepTheWindowOpenForAnotherPattern) {
  file("KEEP.TXT");
  pattern("NOSUCH");
  then([this] {
    EXPECT_EQ(result_row().substr(0, 15), "0 file(s) found");
    hl_type("K*.TXT");
    hl_key(K_ENTER);
  });
  then_key(K_ENTER);
  then([] {
    EXPECT_TRUE(on_screen("C:\\KEEP.TXT"));
    hl_key(K_ENTER);
  });
  EXPECT_EQ(find_file(), 0);
  EXPECT_STREQ(panel(1).land_on, "KEEP.TXT");
}

TEST_F(Find, TheLimitKeepsWhatWasFoundAndSaysSo) {
  dir("MANY");
  for (int i = 0; i < 2100; ++i) file("MANY/F" + std::to_string(i) + ".TXT");
  FindSearch s;
  s.pattern = "*.TXT";
  find_below(s, "C:\\");
  EXPECT_EQ(s.hits.size(), 1999u);
  EXPECT_TRUE(s.lost);

  pattern("F*.TXT");
  then([this] {
    EXPECT_EQ(result_row().substr(0, 57), std::string("1999") + message_text(MSG_FILE_S_FOUND) +
                                              message_text(MSG_FEW_FILES_LOST));
    hl_key(K_END);
  });
  then([] {
    // The last line stored is chosen like any other.
    hl_key(K_ENTER);
  });
  EXPECT_EQ(find_file(), 1998);
  EXPECT_STREQ(panel(1).path, "C:\\MANY");
  EXPECT_NE(panel(1).land_on[0], 0);
}

TEST_F(Find, EscStopsALongSearchAndItsHitsCanBeChosen) {
  make_find_tree(root);
  int polls = 0;
  hl_on_poll([&polls] {
    if (++polls == 3000) hl_key(K_ESC);
  });
  pattern("*.LOG");
  then([this] {
    const std::string row = result_row();
    const int found = std::stoi(row);
    EXPECT_GT(found, 0);
    EXPECT_LT(found, 2000) << "stopped before the 2,000 .LOG files";
    EXPECT_EQ(row.find("lost"), std::string::npos);
    hl_key(K_ENTER);
  });
  EXPECT_EQ(find_file(), 0);
  EXPECT_EQ(std::string(panel(1).path).substr(0, 4), "C:\\D");
}

TEST_F(Find, AllDrivesGoOnPastADriveThatIsNotReady) {
  const std::string gone = host_temp_dir("qxfind-d"), other = host_temp_dir("qxfind-e");
  start(25, "D=" + gone + ";E=" + other);
  draw_all();
  file("ON_C.DAT");
  FILE* f = std::fopen((other + "/ON_E.DAT").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  rmdir(gone.c_str());
  for (int d : {2, 3, 4}) settings.drive_table[d] = 1;
  error_handler_install(true);
  pattern("ON_*.DAT", {K_RIGHT, K_ENTER});
  // The critical-error question decides about D:; Abort goes on with the next drive.
  then([] {});  // the keys typed ahead are looked for first
  then([] {
    EXPECT_TRUE(on_screen("Error on drive D:"));
    EXPECT_TRUE(on_screen("Drive not ready"));
    hl_key(K_ESC);
  });
  then([] {
    EXPECT_TRUE(on_screen("C:\\ON_C.DAT"));
    EXPECT_TRUE(on_screen("E:\\ON_E.DAT"));
    hl_key(K_DOWN);
    hl_key(K_ENTER);
  });
  EXPECT_EQ(find_file(), 1);
  EXPECT_STREQ(panel(1).path, "E:\\");
  error_handler_install(false);
  // The choice is remembered: Enter on the question is All Drives again.
  pattern("ON_*.DAT");
  then([] {
    EXPECT_TRUE(on_screen("E:\\ON_E.DAT"));
    hl_key(K_ESC);
  });
  find_file();
  unlink((other + "/ON_E.DAT").c_str());
  rmdir(other.c_str());
}

}  // namespace

// The list names a hit by its host name where the short name is an alias, the size column
// staying in its place; Enter still goes to the entry.
TEST_F(Find, TheListShowsHostNames) {
  dir("DOCS");
  file("DOCS/Überweisung – 日本.pdf", 77);
  pattern("*.PDF");
  then([] {
    std::string row = hl_row(5);
    const std::string want = "C:\\DOCS\\Überweisung – 日本.pdf";
    EXPECT_NE(row.find(want), std::string::npos) << row;
    EXPECT_EQ(hl_text(5, 51, 9), "       77") << "the size where it was";
    hl_key(K_ENTER);
  });
  EXPECT_GE(find_file(), 0);
  EXPECT_STREQ(panel(1).path, "C:\\DOCS");
}
