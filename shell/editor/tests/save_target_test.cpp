// Where a save lands and what it will not write over: another program's version of the file,
// a symbolic link (its target is written), and the leftovers of a save killed before its
// rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>

#include "editor_fixture.h"

namespace {

// Sets the file's modification time `seconds` into the past.
void age(const fs::path& p, int seconds) {
  struct timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
}

int entries_in(const fs::path& dir) {
  int n = 0;
  for ([[maybe_unused]] auto& d : fs::directory_iterator(dir)) ++n;
  return n;
}

TEST_F(EditorTest, AnotherWritersVersionIsNotOverwrittenUnasked) {
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* theirs;  // what the other writer left ("" when it removed the file)
  } cases[] = {
      {"appended to", [this] { std::ofstream(root / "f.txt", std::ios::app) << "more\n"; },
       "old\nmore\n"},
      {"same size, another time",
       [this] {
         write("f.txt", "new\n");
         age(root / "f.txt", 3600);
       },
       "new\n"},
      {"replaced by a rename",
       [this] {
         write("g.txt", "old\n");
         fs::rename(root / "g.txt", root / "f.txt");
       },
       "old\n"},
      {"removed", [this] { fs::remove(root / "f.txt"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("f.txt", "old\n");
    age(root / "f.txt", 7200);
    ASSERT_EQ(edit("f.txt"), ED_KEY);
    then([] { hl_type("mine "); });
    ASSERT_EQ(more({}), ED_KEY);
    c.change();
    EXPECT_EQ(save(), ED_CHANGED);
    EXPECT_EQ(read("f.txt"), c.theirs);
    EXPECT_EQ(ctx.changed, 1);
    EXPECT_EQ(row(1).substr(0, 8), "mine old");
    // Asked and answered: written over.
    EXPECT_EQ(save(SAVE_CREATE | SAVE_ANY_VERSION), ED_KEY);
    EXPECT_EQ(read("f.txt"), "mine old\n");
    // The version just saved is the one the next save measures by.
    EXPECT_EQ(save(), ED_KEY);
    end_edit();
    ctx = EditContext{};
  }
}

// Saved under another name, the text is measured by nothing: that file is not the one read.
TEST_F(EditorTest, ASaveUnderAnotherNameIsNotMeasuredByTheFileRead) {
  write("f.txt", "text\n");
  write("other.txt", "other\n");
  ASSERT_EQ(edit("f.txt"), ED_KEY);
  ctx.save_mode = SAVE_CREATE;
  for (const char* name : {"new.txt", "other.txt"}) {
    SCOPED_TRACE(name);
    then_keys({K_F10});
    ASSERT_EQ(call(EC_SAVE, name), ED_KEY);
    EXPECT_EQ(read(name), "text\n");
  }
}

TEST_F(EditorTest, ASaveThroughALinkWritesItsTargetAndKeepsTheLink) {
  fs::create_directory(root / "repo");
  write("repo/rc", "set a\n");
  fs::permissions(root / "repo" / "rc", fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read);
  fs::create_symlink("repo/rc", root / "rc.lnk");
  ASSERT_EQ(edit("rc.lnk", {K_END}), ED_KEY);
  then([] { hl_type("b"); });
  ASSERT_EQ(more({}), ED_KEY);
  ASSERT_EQ(save(), ED_KEY);
  EXPECT_TRUE(fs::is_symlink(root / "rc.lnk"));
  EXPECT_EQ(fs::read_symlink(root / "rc.lnk"), "repo/rc");
  EXPECT_EQ(read("repo/rc"), "set ab\n");
  EXPECT_EQ(fs::status(root / "repo" / "rc").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(entries_in(root / "repo"), 1);
  EXPECT_EQ(entries_in(root), 2);
  // Saved again: the other-writer check measures the target it wrote.
  EXPECT_EQ(save(), ED_KEY);
}

TEST_F(EditorTest, ALinkThatCannotBeWrittenThroughKeepsTheText) {
  fs::create_directory(root / "locked");
  write("locked/t", "was\n");
  fs::create_symlink("locked/t", root / "to_locked");
  write("gone", "x\n");
  fs::create_symlink("gone", root / "to_gone");
  struct Case {
    const char* link;
    std::function<void()> then_break;
    int result;
  } cases[] = {
      {"to_gone", [this] { fs::remove(root / "gone"); }, ED_LINK_GONE},
      {"to_locked",
       [this] { fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec); },
       ED_LINK_LOCKED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    ASSERT_EQ(edit(c.link), ED_KEY);
    then([] { hl_type("new "); });
    ASSERT_EQ(more({}), ED_KEY);
    c.then_break();
    EXPECT_EQ(save(SAVE_CREATE | SAVE_ANY_VERSION), c.result);
    EXPECT_TRUE(fs::is_symlink(root / c.link));
    EXPECT_EQ(ctx.changed, 1);
    EXPECT_EQ(row(1).substr(0, 4), "new ");
    end_edit();
    ctx = EditContext{};
  }
  EXPECT_EQ(read("locked/t"), "was\n");
  EXPECT_FALSE(fs::exists(root / "gone"));
}

TEST_F(EditorTest, ASaveRemovesWhatAKilledSaveOfTheSameFileLeft) {
  write("f.txt", "text\n");
  const char* old_own = ".qx~0123abcd~f.txt";
  const char* fresh_own = ".qx~0123abce~f.txt";
  const char* other_file = ".qx~0123abcf~g.txt";
  const char* not_ours = ".qx~notahex!~f.txt";
  for (const char* n : {old_own, fresh_own, other_file, not_ours}) write(n, "left\n");
  for (const char* n : {old_own, other_file, not_ours}) age(root / n, 120);
  ASSERT_EQ(edit("f.txt"), ED_KEY);
  ASSERT_EQ(save(), ED_KEY);
  EXPECT_FALSE(fs::exists(root / old_own));
  for (const char* n : {fresh_own, other_file, not_ours}) EXPECT_TRUE(fs::exists(root / n)) << n;
  // What the start of the program drops for its own files.
  age(root / fresh_own, 120);
  dos_drop_stale_saves(dos("F.TXT"));
  EXPECT_FALSE(fs::exists(root / fresh_own));
  EXPECT_TRUE(fs::exists(root / other_file));
}

}  // namespace
