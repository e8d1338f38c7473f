// The tree cache: the bytes of TREEINFO.QXD, loading and rejecting files, the scan, dropping.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "drive_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One record as the file holds it.
Bytes rec(const char* name, uint16_t next, uint16_t child) {
  Bytes b(18, 0);
  std::memcpy(b.data(), name, std::strlen(name));
  b[14] = static_cast<uint8_t>(next);
  b[15] = static_cast<uint8_t>(next >> 8);
  b[16] = static_cast<uint8_t>(child);
  b[17] = static_cast<uint8_t>(child >> 8);
  return b;
}

Bytes join(std::initializer_list<Bytes> records) {
  Bytes out;
  for (const Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

// The names of a DOS directory's subdirectories in the order the find services give them.
std::vector<std::string> listed_dirs(const char* dir) {
  std::vector<std::string> out;
  DosFind f;
  for (int r = dos_find_first(std::string(dir) + "\\*.*", DOS_A_DIR, f); r == 0; r = dos_find_next(f))
    if ((f.attr & DOS_A_DIR) && f.name[0] != '.') out.push_back(f.name);
  return out;
}

class TreeCache : public DriveTest {};

TEST_F(TreeCache, FileBytesOfSmallTrees) {
  // No subdirectories: the root record alone.
  disk.file("A.TXT", "x");
  tree_load(true, nullptr);
  EXPECT_EQ(tree_drive(), 'C');
  EXPECT_EQ(cache_bytes(), rec("", 0, 0));
  EXPECT_EQ(dos_get_attr("C:\\TREEINFO.QXD") & DOS_A_SYSTEM, DOS_A_SYSTEM);
  EXPECT_EQ(disk.names(), std::set<std::string>{"A.TXT"}) << "nothing written into the drive";

  // A\B plus C: the children of the root chained in the order the directory lists them.
  tree_cache_drop("C:\\");
  disk.dir("A");
  disk.dir("A/B");
  disk.dir("C");
  tree_load(true, nullptr);
  std::vector<std::string> order = listed_dirs("C:");
  ASSERT_EQ(order.size(), 2u);
  Bytes want = order[0] == "A"
                   ? join({rec("", 0, 1), rec("A", 3, 2), rec("B", 0, 0), rec("C", 0, 0)})
                   : join({rec("", 0, 1), rec("C", 2, 0), rec("A", 0, 3), rec("B", 0, 0)});
  EXPECT_EQ(cache_bytes().size(), 72u);
  EXPECT_EQ(cache_bytes(), want);

  // A chain: every record the first child of the one before.
  tree_cache_drop("C:\\");
  disk.dir("A/B/D");
  std::filesystem::remove(disk.path("C"));
  tree_load(true, nullptr);
  EXPECT_EQ(cache_bytes(), join({rec("", 0, 1), rec("A", 0, 2), rec("B", 0, 3), rec("D", 0, 0)}));
}

TEST_F(TreeCache, NodePathsAndLines) {
  write_cache(join({rec("", 0, 1), rec("DOS", 2, 0), rec("GAMES", 4, 3), rec("DOOM", 0, 0),
                    rec("windows", 0, 0)}));
  tree_load(false, nullptr);
  ASSERT_EQ(tree_count(), 5);
  const char* paths[] = {"C:", "C:\\DOS", "C:\\GAMES", "C:\\GAMES\\DOOM", "C:\\windows"};
  for (int i = 0; i < 5; ++i) {
    char p[80] = "C:";
    EXPECT_EQ(node_path(i, p, sizeof p), static_cast<int>(std::strlen(paths[i])));
    EXPECT_STREQ(p, paths[i]);
    if (i > 0) {
      EXPECT_EQ(tree_line_of_path(paths[i]), i);
    }
  }
  EXPECT_EQ(tree_line_of_path("c:\\games\\doom"), 3) << "any case";
  EXPECT_EQ(tree_line_of_path("C:\\WINDOWS"), 4);
  EXPECT_EQ(tree_line_of_path("C:\\"), 0);
  EXPECT_EQ(tree_line_of_path("C:\\GAMES\\NONE"), 0);
  char small[10] = "C:";
  EXPECT_EQ(node_path(3, small, sizeof small), -1) << "no room";
  EXPECT_EQ(node_path(5, small, sizeof small), -1) << "no such node";
}

TEST_F(TreeCache, AWellFormedFileIsTakenAsItIs) {
  disk.dir("REAL");
  // What the file says counts, not what is on the disk; a remainder after the records is
  // ignored.
  Bytes file = join({rec("", 0, 1), rec("GHOST", 0, 0)});
  file.insert(file.end(), {1, 2, 3, 4, 5});
  write_cache(file);
  tree_load(true, nullptr);
  EXPECT_EQ(node_paths(), (std::set<std::string>{"C:", "C:\\GHOST"}));
  EXPECT_EQ(cache_bytes(), file);
}

TEST_F(TreeCache, DamagedFilesAreDroppedAndScannedAgain) {
  disk.dir("REAL");
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"root with a name", join({rec("X", 0, 0)})},
      {"root with a sibling", join({rec("", 1, 0), rec("A", 0, 0)})},
      {"link beyond the count", join({rec("", 0, 5), rec("A", 0, 0)})},
      {"link to itself", join({rec("", 0, 1), rec("A", 1, 0)})},
      {"link backwards", join({rec("", 0, 1), rec("A", 0, 2), rec("B", 1, 0)})},
      {"two links to one record", join({rec("", 0, 1), rec("A", 2, 2), rec("B", 0, 0)})},
      {"a record nobody links", join({rec("", 0, 0), rec("A", 0, 0)})},
      {"not in pre-order", join({rec("", 0, 1), rec("A", 2, 3), rec("B", 0, 0), rec("X", 0, 0)})},
      {"an empty name", join({rec("", 0, 1), rec("", 0, 0)})},
      {"a path longer than DOS allows",
       join({rec("", 0, 1), rec("AAAAAAAA.AAA", 0, 2), rec("BBBBBBBB.BBB", 0, 3),
             rec("CCCCCCCC.CCC", 0, 4), rec("DDDDDDDD.DDD", 0, 5), rec("EEEEEEEE.EEE", 0, 6),
             rec("FFFFFFFF.FFF", 0, 0)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree_forget();
    write_cache(c.file);
    tree_load(false, nullptr);
    EXPECT_EQ(tree_drive(), 0) << "no tree";
    EXPECT_FALSE(cache_exists()) << "the damaged file is gone";
    write_cache(c.file);
    tree_load(true, nullptr);
    EXPECT_EQ(node_paths(), (std::set<std::string>{"C:", "C:\\REAL"})) << "scanned again";
    EXPECT_EQ(cache_bytes(), join({rec("", 0, 1), rec("REAL", 0, 0)}));
  }
}

TEST_F(TreeCache, AFileLargerThanTheBufferIsNotRead) {
  disk.dir("REAL");
  write_cache(join({rec("", 0, 1), rec("A", 2, 0), rec("B", 0, 0)}));
  tree_set_capacity(2);
  tree_load(false, nullptr);
  EXPECT_EQ(tree_drive(), 0);
  tree_set_capacity(65535);
  tree_load(true, nullptr);
  EXPECT_EQ(node_paths(), (std::set<std::string>{"C:", "C:\\REAL"}));
}

TEST_F(TreeCache, AScanThatFillsTheBufferStopsWithAConsistentTree) {
  for (const char* d : {"A", "A/X", "A/Y", "B", "B/Z", "C"}) disk.dir(d);
  tree_set_capacity(4);
  then([] {
    EXPECT_NE(hl_row(12).find("(few files lost due to table overflow)"), std::string::npos)
        << hl_row(12);
    hl_key(K_ENTER);
  });
  tree_load(true, nullptr);
  EXPECT_EQ(steps_left(), 0) << "the notice was shown";
  ASSERT_EQ(tree_count(), 4);
  // Every node held is linked where it belongs.
  std::set<std::string> all;
  for (const char* d : {"C:", "C:\\A", "C:\\A\\X", "C:\\A\\Y", "C:\\B", "C:\\B\\Z", "C:\\C"}) all.insert(d);
  for (const std::string& p : node_paths()) EXPECT_TRUE(all.count(p)) << p;
  TreeLines lines;
  EXPECT_EQ(tree_build_lines(lines), 4);
  EXPECT_FALSE(cache_exists()) << "a cut tree is never kept";
}

TEST_F(TreeCache, ScanMatchesTheHostTree) {
  // Long host names (seen as aliases), hidden directories, files, and a link to a directory,
  // which is not followed.
  int made = 0;
  for (int a = 0; a < 6; ++a) {
    std::string da = "dir " + std::to_string(a) + " with a long name";
    disk.dir(da);
    disk.file(da + "/file.txt", "data");
    for (int b = 0; b < 5; ++b) {
      std::string db = da + "/S" + std::to_string(b);
      disk.dir(db);
      for (int c = 0; c < 3; ++c) disk.dir(db + "/.hidden" + std::to_string(c));
      made += 4;
    }
    ++made;
  }
  ASSERT_EQ(symlink(disk.path("dir 0 with a long name").c_str(), disk.path("link").c_str()), 0);
  tree_load(true, nullptr);
  std::set<std::string> want{"C:"};
  for (auto& e : std::filesystem::recursive_directory_iterator(disk.root()))
    if (e.is_directory() && !e.is_symlink()) {
      char dos[80];
      ASSERT_GE(dos_from_host(e.path().string(), dos, sizeof dos), 0) << e.path();
      want.insert(dos);
    }
  EXPECT_EQ(static_cast<int>(want.size()), made + 1);
  EXPECT_EQ(node_paths(), want);
  // Written and read back, the same tree.
  tree_forget();
  tree_load(false, nullptr);
  EXPECT_EQ(node_paths(), want);
}

TEST_F(TreeCache, DirectoryChangesDropTheCache) {
  disk.dir("OLD");
  disk.dir("FULL");
  disk.file("FULL/F.TXT");
  disk.file("READ.ME");
  auto loaded = [this] {
    tree_load(true, nullptr);
    return tree_drive() == 'C' && cache_exists();
  };
  ASSERT_TRUE(loaded());
  EXPECT_EQ(tree_cache_drop("C:\\ANY"), 0);
  EXPECT_FALSE(cache_exists());
  EXPECT_EQ(tree_drive(), 0);
  EXPECT_LT(tree_cache_drop("C:\\ANY"), 0) << "no file to drop";

  ASSERT_TRUE(loaded());
  EXPECT_EQ(tree_mkdir("C:\\NEW"), 0);
  EXPECT_TRUE(disk.exists("NEW"));
  EXPECT_FALSE(cache_exists());

  ASSERT_TRUE(loaded());
  EXPECT_NE(tree_mkdir("C:\\NEW"), 0) << "exists already";
  EXPECT_NE(tree_rmdir("C:\\FULL"), 0) << "not empty";
  EXPECT_TRUE(cache_exists()) << "failures keep the cache";
  EXPECT_EQ(tree_rmdir("C:\\NEW"), 0);
  EXPECT_FALSE(cache_exists());

  // A relative path changes the current drive's tree.
  ASSERT_TRUE(loaded());
  ASSERT_EQ(dos_chdir("C:\\OLD"), 0);
  EXPECT_EQ(tree_mkdir("REL"), 0);
  EXPECT_TRUE(disk.exists("OLD/REL"));
  EXPECT_FALSE(cache_exists());

  // Renaming a file keeps the cache; a directory drops it. A wildcard target is filled in.
  ASSERT_TRUE(loaded());
  ASSERT_EQ(dos_chdir("C:\\"), 0);
  char target[13] = "*.BAK";
  EXPECT_EQ(tree_rename("C:\\READ.ME", target), 0);
  EXPECT_STREQ(target, "READ.BAK");
  EXPECT_TRUE(disk.exists("READ.BAK"));
  EXPECT_TRUE(cache_exists());
  char dir_target[] = "C:\\NEWER";
  EXPECT_EQ(tree_rename("C:\\OLD", dir_target), 0);
  EXPECT_TRUE(disk.exists("NEWER/REL"));
  EXPECT_FALSE(cache_exists());
  char taken[] = "C:\\FULL";
  EXPECT_EQ(tree_rename("C:\\NEWER", taken), -1);
}

TEST_F(TreeCache, TheSteeredPanelGivesTheDrive) {
  TempTree other;
  other.dir("ONLY_D");
  map_c(disk, "D=" + other.root());
  Panel& files = panel_records[0];
  Panel& tree = panel_records[1];
  set_path(files, "D:\\");
  set_path(tree, "C:\\");
  tree.flags = PF_ON;  // not a file list: it serves the file panel before it
  EXPECT_EQ(tree_steered_panel(&tree), &files);
  tree_load(true, &tree);
  EXPECT_EQ(tree_drive(), 'D');
  EXPECT_EQ(node_paths(), (std::set<std::string>{"D:", "D:\\ONLY_D"}));
  files.flags = 0;  // no file list shown: the panel itself
  EXPECT_EQ(tree_steered_panel(&tree), &tree);
  tree_load(true, &tree);
  EXPECT_EQ(tree_drive(), 'C');
}

}  // namespace
