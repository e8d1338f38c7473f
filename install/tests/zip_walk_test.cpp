// The archive test and the central directory walk, on archives built for the case.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/manifest.h"
#include "support/testfs.h"
#include "support/zip_writer.h"
#include "zip.h"

namespace {

std::vector<std::string> walk_names(const std::string& path, int& last) {
  std::vector<std::string> names;
  ZipWalker w;
  for (last = zip_open(path, w); last == ZIP_WALK_OK; last = zip_next(w)) names.push_back(w.member.name);
  return names;
}

void put32_at(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

TEST(ZipIsArchive, NameAndSignature) {
  TempDir dir;
  std::string zip = make_zip({{.name = "a", .data = "x"}}).bytes;
  write_file(dir / "good.zip", zip);
  write_file(dir / "noext", zip);
  write_file(dir / "setup.exe", zip);
  write_file(dir / "SETUP.EXE.ZIP", zip);
  write_file(dir / "short.zip", zip.substr(0, 9));
  write_file(dir / "text.zip", "PK\x05\x06 not a local header");
  std::filesystem::create_directory(dir / "folder.zip");
  EXPECT_TRUE(zip_is_archive(dir / "good.zip"));
  EXPECT_FALSE(zip_is_archive(dir / "noext"));
  EXPECT_FALSE(zip_is_archive(dir / "setup.exe"));
  EXPECT_FALSE(zip_is_archive(dir / "SETUP.EXE.ZIP"));
  EXPECT_FALSE(zip_is_archive(dir / "short.zip"));
  EXPECT_FALSE(zip_is_archive(dir / "text.zip"));
  EXPECT_FALSE(zip_is_archive(dir / "folder.zip"));
  EXPECT_FALSE(zip_is_archive(dir / "missing.zip"));
}

TEST(ZipWalk, MemberFields) {
  TempDir dir;
  TestZip z = make_zip({
      {.name = "dos/file.txt", .data = "hello", .date_time = 0x12345678, .host = 0, .external_attr = 0x21},
      {.name = "unix.txt", .data = "abc", .method = 8, .host = 3, .external_attr = 0x81A40021},
  });
  write_file(dir / "a.zip", z.bytes);
  ZipWalker w;
  ASSERT_EQ(zip_open(dir / "a.zip", w), ZIP_WALK_OK);
  EXPECT_EQ(w.member.name, "dos\\file.txt");
  EXPECT_EQ(w.member.size, 5u);
  EXPECT_EQ(w.member.compressed_size, 5u);
  EXPECT_EQ(w.member.date_time, 0x12345678u);
  EXPECT_EQ(w.member.attributes, 0x21);
  EXPECT_EQ(w.member.header_offset, z.header_offsets[0]);
  ASSERT_EQ(zip_next(w), ZIP_WALK_OK);
  EXPECT_EQ(w.member.method, 8);
  EXPECT_EQ(w.member.attributes, 0) << "attributes only from MS-DOS entries";
  EXPECT_EQ(w.member.header_offset, z.header_offsets[1]);
  EXPECT_EQ(zip_next(w), ZIP_WALK_END);
  EXPECT_EQ(zip_next(w), ZIP_WALK_END) << "a closed walker loads nothing and says so";
}

// The end record is searched in windows moving back from the file's end; comments of every
// length around the window steps must be found, up to the longest a comment can be.
TEST(ZipWalk, EndRecordBehindLongComments) {
  TempDir dir;
  for (size_t len : {0, 1, 4073, 4074, 4075, 4096, 8147, 8148, 8149, 10000, 65535}) {
    std::string comment(len, 'c');
    for (size_t i = 0; i < len; i += 97) comment[i] = 'P';  // near misses of the signature
    write_file(dir / "c.zip", make_zip({{.name = "one"}, {.name = "two", .comment = "member comment"}}, comment).bytes);
    int last = 0;
    EXPECT_EQ(walk_names(dir / "c.zip", last), (std::vector<std::string>{"one", "two"})) << len;
    EXPECT_EQ(last, ZIP_WALK_END) << len;
  }
}

// A directory longer than the 64,000 bytes held at a time is read in windows.
TEST(ZipWalk, LongDirectoryReadInWindows) {
  TempDir dir;
  std::vector<TestMember> members;
  std::vector<std::string> expected;
  for (int i = 0; i < 1500; ++i) {
    std::string name = "dir/member-" + std::to_string(i) + std::string(static_cast<size_t>(i % 50), 'x');
    members.push_back({.name = name, .data = std::to_string(i), .comment = std::string(static_cast<size_t>(i % 30), 'k')});
    for (char& c : name)
      if (c == '/') c = '\\';
    expected.push_back(name);
  }
  TestZip z = make_zip(members);
  write_file(dir / "long.zip", z.bytes);
  ZipWalker w;
  ASSERT_EQ(zip_open(dir / "long.zip", w), ZIP_WALK_OK);
  EXPECT_LE(w.buffer.size(), zip_dir_window);
  EXPECT_NE(w.file, nullptr) << "the archive stays open for the rest of the directory";
  int last = 0;
  EXPECT_EQ(walk_names(dir / "long.zip", last), expected);
  EXPECT_EQ(last, ZIP_WALK_END);
}

TEST(ZipWalk, EmptyArchiveHasNoMembers) {
  TempDir dir;
  write_file(dir / "empty.zip", make_zip({}).bytes);
  ZipWalker w;
  EXPECT_EQ(zip_open(dir / "empty.zip", w), ZIP_WALK_END);
  EXPECT_FALSE(w.open);
}

// Damaged directories end the walk with an error (not with a quiet end that would hide the
// members that follow), and never read outside the buffers.
TEST(ZipWalk, DamagedDirectories) {
  TempDir dir;
  TestZip z = make_zip({{.name = "first", .data = "1"}, {.name = "second", .data = "2"}});
  size_t end = z.bytes.size() - 22;
  size_t dir_at = end - (46 + 5) - (46 + 6);
  size_t second_at = dir_at + 46 + 5;
  struct Case {
    const char* what;
    std::string bytes;
    int open, next;
  };
  auto with = [&](auto change) {
    std::string b = z.bytes;
    change(b);
    return b;
  };
  std::vector<Case> cases = {
      {"no end record", z.bytes.substr(0, end), ZIP_WALK_INPUT, 0},
      {"tiny file", "PK\x05", ZIP_WALK_INPUT, 0},
      {"directory after the end record", with([&](std::string& b) { put32_at(b, end + 16, static_cast<uint32_t>(end + 1)); }),
       ZIP_WALK_MALFORMED, 0},
      {"directory offset far outside", with([&](std::string& b) { put32_at(b, end + 16, 0xFFFFFFF0); }),
       ZIP_WALK_MALFORMED, 0},
      {"garbage at the first entry", with([&](std::string& b) { b[dir_at + 2] = 9; }), ZIP_WALK_MALFORMED, 0},
      {"garbage at the second entry", with([&](std::string& b) { b[second_at + 3] = 9; }), ZIP_WALK_OK,
       ZIP_WALK_MALFORMED},
      {"extra field running past the directory", with([&](std::string& b) { b[second_at + 31] = 0x10; }),
       ZIP_WALK_OK, ZIP_WALK_MALFORMED},
      {"comment running past the directory", with([&](std::string& b) { b[dir_at + 33] = 0x7F; }),
       ZIP_WALK_MALFORMED, 0},
  };
  for (const Case& c : cases) {
    write_file(dir / "bad.zip", c.bytes);
    ZipWalker w;
    EXPECT_EQ(zip_open(dir / "bad.zip", w), c.open) << c.what;
    if (c.open == ZIP_WALK_OK) {
      EXPECT_EQ(zip_next(w), c.next) << c.what;
    }
    EXPECT_FALSE(w.open) << c.what;
  }
  ZipWalker w;
  EXPECT_EQ(zip_open(dir / "missing.zip", w), ZIP_WALK_INPUT);
}

// Names of any length the format allows are read whole, and the walk goes on after them.
TEST(ZipWalk, NamesOfAnyLengthAreRead) {
  TempDir dir;
  const std::vector<std::string> names{std::string(79, 'n'), std::string(80, 'n'), std::string(300, 'l'),
                                       std::string(65535, 'm'), "after.txt"};
  std::vector<TestMember> members;
  for (const std::string& n : names) members.push_back({.name = n});
  write_file(dir / "n.zip", make_zip(members).bytes);
  ZipWalker w;
  int r = zip_open(dir / "n.zip", w);
  for (const std::string& n : names) {
    ASSERT_EQ(r, ZIP_WALK_OK) << n.size();
    EXPECT_EQ(w.member.name, n);
    r = zip_next(w);
  }
  EXPECT_EQ(r, ZIP_WALK_END);
}

}  // namespace
