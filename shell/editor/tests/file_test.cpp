// Loading and saving: what reaches the disk, byte for byte, and what a failed save leaves.
#include <sys/stat.h>

#include <cstdlib>

#include "editor_fixture.h"

namespace {

// One case: the file holds `in`, is loaded and saved with no key typed, and must then hold `out`.
// `read_only` says whether the load itself must mark the text read-only.
struct RoundTrip {
  const char* what;
  std::string in, out;
  bool read_only;
};

TEST_F(EditorTest, LoadAndSaveRoundTrips) {
  // The bytes step by 7 modulo 256, so the LF falls at index 38 (266 - 256) and a CR at index 75
  // (525 - 512). The byte after that CR is 20, not an LF, so the text holds a lone CR like the two
  // cases before it.
  const std::string binary = [] {
    std::string b;
    for (int i = 0; i < 130; ++i) b += static_cast<char>(i * 7);
    return b;
  }();
  // Only the tab case changes bytes: `a` fills column 0, so its tab becomes seven spaces up to
  // column 8, while a tab at the line start becomes eight. The last two cases stand on either side
  // of the length limit: 2046 bytes can still be edited, 2047 cannot.
  const RoundTrip cases[] = {
      {"CR LF", "one\r\ntwo\r\n", "one\r\ntwo\r\n", false},
      {"LF", "one\ntwo\n\nfour\n", "one\ntwo\n\nfour\n", false},
      {"LF, no final line end", "one\ntwo", "one\ntwo", false},
      {"CR LF, no final line end", "a\r\nb", "a\r\nb", false},
      {"one line, no line end", "solo", "solo", false},
      {"empty", "", "", false},
      {"tabs", "a\tb\r\n\tc\r\n", "a       b\r\n        c\r\n", false},
      {"NUL bytes", std::string("a\0b\n", 4), std::string("a\0b\n", 4), false},
      {"mixed line ends", "a\nb\r\nc\n", "a\nb\r\nc\n", false},
      {"CR LF with one stray LF", "a\r\nb\nc\r\n", "a\r\nb\nc\r\n", false},
      {"code page 866", "\x8f\xe0\xa8\xa2\xa5\xe2\r\n", "\x8f\xe0\xa8\xa2\xa5\xe2\r\n", false},
      {"UTF-8", "\xd0\x9f\xd1\x80\xd0\xb8 \xe2\x82\xac\n", "\xd0\x9f\xd1\x80\xd0\xb8 \xe2\x82\xac\n", false},
      {"invalid UTF-8", "\xc3\x28 \xff\xfe \xe2\x82\n", "\xc3\x28 \xff\xfe \xe2\x82\n", false},
      {"Ctrl-Z bytes, inside and at the end", "a\x1a" "b\r\n\x1a", "a\x1a" "b\r\n\x1a", false},
      {"trailing spaces kept when not edited", "x  \n", "x  \n", false},
      {"lone CR", "a\rb\r\n", "a\rb\r\n", true},
      {"CR at the end", "a\r", "a\r", true},
      {"binary", binary, binary, true},
      {"line of 2046", std::string(2046, 'x') + "\n", std::string(2046, 'x') + "\n", false},
      {"line of 2047", std::string(2047, 'x') + "\n", std::string(2047, 'x') + "\n", true},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.what);
    write("t.txt", c.in);
    ASSERT_EQ(edit("t.txt"), ED_KEY);
    // `edit` sends the command without this bit, so finding it here means the editor set it during
    // the load.
    EXPECT_EQ((ctx.command & EC_READ_ONLY) != 0, c.read_only);
    // Tabs turned into spaces by the load do not count as a change.
    EXPECT_EQ(ctx.changed, 0);
    // Read-only texts are saved too: the mark stops typing, not writing the bytes back.
    ASSERT_EQ(save(), ED_KEY);
    EXPECT_EQ(read("t.txt"), c.out);
    end_edit();
  }
}

// One line typed into: that line alone differs in the saved file, every other keeps its bytes;
// a last line without a line end gets one only when it is the line changed.
TEST_F(EditorTest, AChangedLineIsTheOnlyOneThatDiffers) {
  struct Case {
    const char* what;
    std::string in;
    int line;  // typed into, from 0
    std::string out;
  } cases[] = {
      {"Ctrl-Z and NUL elsewhere", std::string("\x1a\r\nab\r\nc\0d\r\n", 13), 1,
       std::string("\x1a\r\nXab\r\nc\0d\r\n", 14)},
      {"mixed line ends", "a\r\nb\nc\r\n", 1, "a\r\nXb\nc\r\n"},
      {"no final line end, another line", "a\nb", 0, "Xa\nb"},
      {"no final line end, that line", "a\nb", 1, "a\nXb\n"},
      {"code page 866", "\x8f\xe0\xa8\n\xa2\xa5\xe2\n", 1, "\x8f\xe0\xa8\nX\xa2\xa5\xe2\n"},
      {"UTF-8", "\xd0\x9f\xd1\x80\n\xd0\xb8\n", 0, "X\xd0\x9f\xd1\x80\n\xd0\xb8\n"},
      {"invalid UTF-8", "\xc3\x28\n\xff\xfe\n", 1, "\xc3\x28\nX\xff\xfe\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("t.txt", c.in);
    // These steps are queued before `edit` adds its F10, so they run inside the load call: down to
    // the line, then an X at its first column.
    for (int i = 0; i < c.line; ++i) then_keys({K_DOWN});
    then([] { hl_type("X"); });
    ASSERT_EQ(edit("t.txt"), ED_KEY);
    ASSERT_EQ(save(), ED_KEY);
    EXPECT_EQ(read("t.txt"), c.out);
    end_edit();
    // A fresh context keeps the state of this case from reaching the next load.
    ctx = EditContext{};
  }
}

// Enter splits a line into two that both end as it did; a line at the end of the text the
// user adds takes the line end of the one it follows.
TEST_F(EditorTest, ASplitLineKeepsItsLineEndInBothHalves) {
  write("t.txt", "one\r\ntwo\nend\r\n");
  then_keys({K_DOWN, K_RIGHT, K_ENTER});  // "t" | "wo"
  ASSERT_EQ(edit("t.txt"), ED_KEY);
  ASSERT_EQ(save(), ED_KEY);
  EXPECT_EQ(read("t.txt"), "one\r\nt\nwo\nend\r\n");
  end_edit();
  ctx = EditContext{};
  // The first line ends in CR LF and the second in LF, so the LF expected after `three` can only
  // come from the line it follows, not from the top of the file.
  write("t.txt", "one\r\ntwo\n");
  then_keys({K_DOWN, K_END, K_ENTER});
  then([] { hl_type("three"); });
  ASSERT_EQ(edit("t.txt"), ED_KEY);
  ASSERT_EQ(save(), ED_KEY);
  EXPECT_EQ(read("t.txt"), "one\r\ntwo\nthree\n");
}

TEST_F(EditorTest, BinaryTextIsSixtyFourByteLinesShownWithZeroAs250) {
  std::string b(130, '\0');
  b[64] = 'Q';
  b[1] = '\r';  // a lone CR: no text file
  write("b.bin", b);
  then_keys({K_ENTER});  // the binary message
  ASSERT_EQ(edit("b.bin"), ED_KEY);
  EXPECT_EQ(ctx.saved_state.line_count, 4);  // 64, 64, 2 and the final line
  EXPECT_EQ(ctx.saved_state.binary, 1);
  EXPECT_EQ(hl_char(win.top + 1, win.left + 1), 250);
  EXPECT_EQ(hl_char(win.top + 2, win.left + 1), 'Q');
  // The final line holds no bytes, so it is blank across the 78 columns inside the frame, with no
  // 250 in it.
  EXPECT_EQ(row(4), std::string(78, ' '));
}

TEST_F(EditorTest, NulBytesOfATextLineAreDrawnByLength) {
  // The length is given because a plain literal would end at the NUL. The NUL takes column 3,
  // which puts `c` in column 4.
  write("n.txt", std::string("ab\0cd\r\n", 7));
  ASSERT_EQ(edit("n.txt"), ED_KEY);
  EXPECT_EQ(hl_char(win.top + 1, win.left + 4), 'c');
  EXPECT_EQ(hl_char(win.top + 1, win.left + 5), 'd');
}

TEST_F(EditorTest, ReadOnlyAndBinaryStayReadOnlyOnLaterCalls) {
  write("ro.txt", "abc\r\n");
  fs::permissions(root / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
  ASSERT_EQ(edit("ro.txt"), ED_KEY);
  EXPECT_TRUE(ctx.command & EC_READ_ONLY);
  EXPECT_EQ(win.body_bg, 12);
  // The caller sends a plain command; typing still changes nothing.
  then([] { hl_type("xyz"); });
  EXPECT_EQ(more({}), ED_KEY);
  EXPECT_TRUE(ctx.command & EC_READ_ONLY);
  EXPECT_EQ(ctx.changed, 0);
  // Typed text would have pushed `abc` to the right; the blank fourth cell shows that nothing went
  // in.
  EXPECT_EQ(row(1).substr(0, 4), "abc ");
}

TEST_F(EditorTest, LoadErrorsAreNotNotFound) {
  fs::create_directory(root / "dir");
  // A refused load returns before the queued F10 is used; `call` drops it, so it cannot leak into
  // the next load.
  EXPECT_EQ(edit("dir"), ED_DENIED);
  ASSERT_EQ(std::system(("mkfifo " + (root / "fifo").string()).c_str()), 0);
  EXPECT_EQ(edit("fifo"), ED_DENIED);  // opened without waiting for a writer
  EXPECT_EQ(edit("missing.txt"), ED_NOT_FOUND);
}

TEST_F(EditorTest, SaveModes) {
  write("a.txt", "old\r\n");
  // The deletion makes the text differ from the file, so a save that wrongly went through would
  // show on disk.
  ASSERT_EQ(edit("a.txt", {K_DEL}), ED_KEY);
  EXPECT_EQ(save(SAVE_CREATE | SAVE_NEW_ONLY), ED_EXISTS);
  EXPECT_EQ(read("a.txt"), "old\r\n");
  end_edit();
  ctx = EditContext{};
  then([] { hl_type("new"); });
  // `call` queues no key of its own, so the F10 that hands control back is added by hand.
  then_keys({K_F10});
  ASSERT_EQ(call(EC_CLEAR, "b.txt"), ED_KEY);
  EXPECT_EQ(save(0), ED_NOT_FOUND);
  EXPECT_FALSE(fs::exists(root / "b.txt"));
  // The refused save kept the text, so the same text can now be written.
  EXPECT_EQ(save(SAVE_CREATE), ED_KEY);
  EXPECT_EQ(read("b.txt"), "new\r\n");
}

TEST_F(EditorTest, SaveKeepsModeAndLeavesNoTemporaryFile) {
  write("m.sh", "echo\n");
  fs::permissions(root / "m.sh", fs::perms::owner_all | fs::perms::group_read);
  // The cursor stays after `echo` between calls, which is where the next call types.
  ASSERT_EQ(edit("m.sh", {K_END}), ED_KEY);
  then([] { hl_type(" hi"); });
  ASSERT_EQ(more({}), ED_KEY);
  ASSERT_EQ(save(), ED_KEY);
  EXPECT_EQ(read("m.sh"), "echo hi\n");
  EXPECT_EQ(fs::status(root / "m.sh").permissions(), fs::perms::owner_all | fs::perms::group_read);
  int entries = 0;
  for (auto& d : fs::directory_iterator(root)) entries += d.path().filename() != "m.sh";
  EXPECT_EQ(entries, 0);
}

TEST_F(EditorTest, FailedSavesLeaveTheOriginalAndTheText) {
  fs::create_directory(root / "ro");
  std::ofstream(root / "ro" / "f.txt") << "keep\r\n";
  ASSERT_EQ(edit("ro\\f.txt"), ED_KEY);
  then([] { hl_type("more "); });
  ASSERT_EQ(more({}), ED_KEY);
  // The file itself stays writable; without write permission on the directory no new version can
  // be made beside it.
  fs::permissions(root / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(save(), ED_DENIED);
  EXPECT_EQ(read("ro/f.txt"), "keep\r\n");
  EXPECT_EQ(ctx.changed, 1);
  EXPECT_EQ(row(1).substr(0, 9), "more keep");
  fs::permissions(root / "ro", fs::perms::owner_all);
  EXPECT_EQ(save(), ED_KEY);
  EXPECT_EQ(read("ro/f.txt"), "more keep\r\n");
}

// The original takes 300 * 61 = 18300 bytes and the filler 40000, leaving at most 7236 of 65536.
// The new version needs 18301 while the original still stands, so the write must fail midway.
TEST_F(EditorTest, SaveOntoAFullDiskKeepsTheOriginal) {
  const fs::path mnt = root / "small";
  fs::create_directory(mnt);
  if (std::system(("mount -t tmpfs -o size=64k tmpfs " + mnt.string() + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "mounting a small tmpfs is not allowed here";
  std::string original;
  for (int i = 0; i < 300; ++i) original += std::string(60, 'o') + "\n";
  std::ofstream(mnt / "f.txt") << original;
  std::ofstream(mnt / "fill") << std::string(40000, 'f');
  ASSERT_EQ(edit("small\\f.txt"), ED_KEY);
  then([] { hl_type("x"); });
  ASSERT_EQ(more({}), ED_KEY);
  EXPECT_EQ(save(), ED_IO_ERROR);
  EXPECT_EQ(read("small/f.txt"), original);
  EXPECT_EQ(ctx.changed, 1);
  int entries = 0;
  for ([[maybe_unused]] auto& d : fs::directory_iterator(mnt)) ++entries;
  // Just `f.txt` and `fill` remain: the partly written version is gone.
  EXPECT_EQ(entries, 2);
  // The edit ends before the unmount, since a file still open there would keep the mount busy, and
  // teardown could not remove the directory.
  end_edit();
  EXPECT_EQ(std::system(("umount " + mnt.string()).c_str()), 0);
}

TEST_F(EditorTest, SaveWithoutTextIsRefused) {
  write("a.txt", "x");
  // No call has given a name or loaded a text, so the save goes out with a null file name and an
  // inactive context.
  ctx = EditContext{};
  EXPECT_EQ(save(), ED_NO_HANDLE);
  EXPECT_EQ(read("a.txt"), "x");
}

}  // namespace
