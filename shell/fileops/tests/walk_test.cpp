// The directory walker and directory sizes.
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ask.h"
#include "drive_fixture.h"
#include "fileops.h"
#include "walk.h"

namespace {

// record() fills this through the walker's void* context, so one callback serves every walk here
// and each test reads the outcome from its own Visits.
struct Visits {
  std::vector<std::string> paths;
  std::string stop_at;  // the visitor answers 1 here
};

int record(const char* path, void* context) {
  auto& v = *static_cast<Visits*>(context);
  v.paths.push_back(path);
  return v.paths.back() == v.stop_at ? 1 : 0;
}

bool below(const std::string& path, const std::string& dir) {
  return path.size() > dir.size() && path.rfind(dir, 0) == 0 &&
         (dir.back() == '\\' || path[dir.size()] == '\\');
}

// Pre-order: every directory comes after its parent, and a directory's subtree follows it
// without anything else in between.
void expect_pre_order(const std::vector<std::string>& paths) {
  for (size_t i = 1; i < paths.size(); ++i) {
    EXPECT_TRUE(below(paths[i], paths[0])) << paths[i];
    // j skips the unbroken run of paths below paths[i]. Anything below it that turns up after that
    // run means the subtree was split by a foreign directory.
    size_t j = i + 1;
    while (j < paths.size() && below(paths[j], paths[i])) ++j;
    for (size_t k = j; k < paths.size(); ++k) EXPECT_FALSE(below(paths[k], paths[i])) << paths[k];
  }
}

class Walk : public DriveTest {
 protected:
  // Eight directories, nine with the root. The counts in the tests below build on this tree, so a
  // directory added here changes them too.
  void SetUp() override {
    DriveTest::SetUp();
    for (const char* d : {"A", "A/B", "A/B/C", "A/E", "D", "D/F", ".hidden", ".hidden/G"}) disk.dir(d);
    disk.file("A/FILE.TXT", "12345");
  }
};

TEST_F(Walk, VisitsInPreOrderAndPrunes) {
  Visits all;
  EXPECT_EQ(walk_tree("C:\\", record, &all), 0);
  // The root and the eight directories, the hidden ones among them; FILE.TXT is no directory and
  // is not counted.
  ASSERT_EQ(all.paths.size(), 9u);
  EXPECT_EQ(all.paths[0], "C:\\");
  expect_pre_order(all.paths);
  std::set<std::string> got(all.paths.begin(), all.paths.end());
  for (const char* p : {"C:\\A\\B\\C", "C:\\A\\E", "C:\\D\\F"}) EXPECT_TRUE(got.count(p)) << p;

  // A non-zero answer keeps the walk out of that directory only.
  Visits pruned{{}, "C:\\A"};
  walk_tree("C:\\", record, &pruned);
  std::set<std::string> seen(pruned.paths.begin(), pruned.paths.end());
  EXPECT_TRUE(seen.count("C:\\A"));
  EXPECT_FALSE(seen.count("C:\\A\\B"));
  EXPECT_FALSE(seen.count("C:\\A\\E"));
  EXPECT_TRUE(seen.count("C:\\D\\F")) << "the siblings are still walked";
  // Nine less the three directories under A: B, B\C and E. A itself was still visited.
  EXPECT_EQ(pruned.paths.size(), 6u);

  Visits level;
  // With the last argument true the walk stops after the direct subdirectories, so A\B\C is
  // missing. The sort is there because the order of siblings is not part of what is tested.
  walk_tree("C:\\A", record, &level, true);
  std::sort(level.paths.begin(), level.paths.end());
  EXPECT_EQ(level.paths, (std::vector<std::string>{"C:\\A", "C:\\A\\B", "C:\\A\\E"}));

  Visits start{{}, "C:\\D"};
  walk_tree("C:\\D", record, &start);
  EXPECT_EQ(start.paths, std::vector<std::string>{"C:\\D"}) << "a stop at the start ends the walk";
}

TEST_F(Walk, NeverFollowsLinksNorPassesTheDosLimit) {
  // One link leads to a directory inside the tree and one to the host's root; following either
  // would add paths beyond the expected count.
  ASSERT_EQ(symlink(disk.path("A").c_str(), disk.path("D/LINK").c_str()), 0);
  ASSERT_EQ(symlink("/", disk.path("ROOTLINK").c_str()), 0);
  // Nine levels of nine characters: deeper than a DOS path can go.
  std::string deep, sixth;
  // Level n has a DOS path of 2 + 9n characters: the sixth is 56 long, the seventh 65, the eighth
  // 74. ABCDEF below the sixth then makes 63 and Q below that 65.
  for (int i = 0; i < 9; ++i) {
    disk.dir(deep += (i ? "/" : "") + std::string(8, static_cast<char>('K' + i)));
    if (i == 5) sixth = deep;
  }
  // A directory of 63 characters still shows its short subdirectory.
  disk.dir(sixth + "/ABCDEF");
  disk.dir(sixth + "/ABCDEF/Q");
  Visits all;
  walk_tree("C:\\", record, &all);
  const std::string edge = "C:\\KKKKKKKK\\LLLLLLLL\\MMMMMMMM\\NNNNNNNN\\OOOOOOOO\\PPPPPPPP\\ABCDEF\\Q";
  EXPECT_EQ(edge.size(), 65u);
  EXPECT_NE(std::find(all.paths.begin(), all.paths.end(), edge), all.paths.end());
  for (const std::string& p : all.paths) {
    EXPECT_EQ(p.find("LINK"), std::string::npos) << p;
    EXPECT_LE(static_cast<int>(p.size()), DOS_PATH_MAX) << p;
  }
  // Nine from the fixture, seven levels of the chain, then ABCDEF and Q. The eighth and ninth
  // levels are left out.
  EXPECT_EQ(all.paths.size(), 9u + 7u + 2u) << "the deep chain down to the limit";
  Visits from_link;
  // A start that cannot be walked gives -1 without calling the visitor, unlike a stop at the
  // start, which calls it once.
  EXPECT_EQ(walk_tree("C:\\D\\LINK", record, &from_link), -1);
  EXPECT_TRUE(from_link.paths.empty()) << "a link is no start either";
  EXPECT_EQ(walk_tree("C:\\NONE", record, &from_link), -1);
}

// Directories are entered after their parent's whole listing: one that went meanwhile is
// passed over, and one put in another's place is entered as it now stands.
TEST_F(Walk, ADirectoryChangedAfterItsParentWasListedIsEnteredAsItStandsThen) {
  // Holds the tree by reference so that the visitor can rename host directories in the middle of
  // the walk.
  struct Seen {
    TempTree& disk;
    std::vector<std::string> entries;
    bool changed = false;
  } seen{disk, {}, false};
  // Captures nothing, so that it converts to a plain function pointer; its state comes in through
  // context.
  const auto visit = [](const char* dir, const DosFind& f, void* context) {
    auto& s = *static_cast<Seen*>(context);
    s.entries.push_back(std::string(dir) + (std::string(dir).back() == '\\' ? "" : "\\") + f.name);
    if (!s.changed) {
      // The swap happens once, at the very first entry, while the root's entries are being
      // reported and before A or D is entered.
      s.changed = true;
      EXPECT_EQ(rename(s.disk.path("D").c_str(), s.disk.path("D gone").c_str()), 0);
      EXPECT_EQ(rename(s.disk.path("A").c_str(), s.disk.path("A old").c_str()), 0);
      s.disk.dir("A");
      s.disk.file("A/NEW.TXT");
    }
    return 0;
  };
  ASSERT_EQ(walk_entries("C:\\", DOS_A_DIR | DOS_A_HIDDEN | DOS_FIND_NAMES, visit, &seen), 0);
  const auto has = [&](const char* path) {
    return std::find(seen.entries.begin(), seen.entries.end(), path) != seen.entries.end();
  };
  EXPECT_TRUE(has("C:\\A\\NEW.TXT"));
  EXPECT_FALSE(has("C:\\A\\FILE.TXT"));
  EXPECT_FALSE(has("C:\\A\\B"));
  EXPECT_FALSE(has("C:\\D\\F"));
  for (const std::string& e : seen.entries) EXPECT_EQ(e.find("GONE"), std::string::npos) << e;
}

TEST_F(Walk, DirectorySizes) {
  disk.dir("EMPTY");
  disk.dir("OUTER");
  disk.dir("OUTER/IN1");
  disk.dir("OUTER/IN1/IN2");
  disk.file("OUTER/IN1/one.bin", std::string(1000, 'x'));
  disk.file("OUTER/IN1/IN2/two.bin", std::string(234, 'y'));
  disk.file("OUTER/IN1/IN2/.hidden", std::string(6, 'z'));
  ASSERT_EQ(symlink(disk.path("A").c_str(), disk.path("OUTER/LINK").c_str()), 0);
  EXPECT_EQ(dir_tree_size("C:\\EMPTY"), 0u);
  // 1000 + 234 + 6 bytes. Following LINK into A would add the 5 bytes of FILE.TXT and give 1245.
  EXPECT_EQ(dir_tree_size("C:\\OUTER"), 1240u) << "only subdirectories, a hidden file, a link";
  EXPECT_EQ(dir_tree_size("C:\\A"), 5u);

  bool open = false;
  pattern();
  EXPECT_EQ(calc_dir_size("C:\\", "OUTER", open), 1240u);
  EXPECT_TRUE(open);
  // Padded to 35 characters, centred in the status window.
  EXPECT_EQ(hl_text(8, 22, 37), "Calculating size of \"OUTER\"          ");
  EXPECT_EQ(calc_dir_size("C:\\OUTER", "..", open), 0u);
  // A directory given with a closing backslash works as well. IN1 has the same size as OUTER
  // because all of OUTER's files lie below it.
  EXPECT_EQ(calc_dir_size("C:\\OUTER\\", "IN1", open), 1240u);
  EXPECT_EQ(hl_text(8, 22, 37), "Calculating size of \"IN1\"            ");
  // The calculations leave their status window open for the next one, so the caller closes it; the
  // box stack must then be back at its base.
  status_window(STATUS_CLOSE, nullptr);
  EXPECT_EQ(box_current(), box_base());
}

}  // namespace
