// Extraction failures, destinations, the tree file, progress, cancel and the running mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "hostfs.h"
#include "support/manifest.h"
#include "support/testfs.h"
#include "support/zip_writer.h"
#include "zip.h"

namespace {

std::string noise(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() % 7 == 0 ? rng() : 'a' + rng() % 4);
  return s;
}

// The first member of a fixture with the given method, with where its data lies (data_at 0:
// none found).
struct Located {
  ZipMember member;
  uint64_t data_at;
};

Located locate(const std::string& archive, int method) {
  ZipWalker w;
  std::string bytes;
  for (int r = zip_open(archive, w); r == ZIP_WALK_OK; r = zip_next(w)) {
    if (w.member.method != method || (w.member.flags & 1)) continue;
    if (!read_file(archive, bytes) || bytes.size() < w.member.header_offset + 30u) return {};
    const auto* h = reinterpret_cast<const uint8_t*>(bytes.data()) + w.member.header_offset;
    return {w.member, w.member.header_offset + 30u + (h[26] | h[27] << 8) + (h[28] | h[29] << 8)};
  }
  return {};
}

class Progress : public ZipProgress {
 public:
  std::vector<int> seen;
  int pumps = 0;
  std::function<void(int16_t&)> on_report;
  void report(int16_t& word) override {
    seen.push_back(word);
    if (on_report) on_report(word);
  }
  void pump() override { ++pumps; }
};

TEST(FixtureExtract, CorruptOrTruncatedDataLeavesNoFile) {
  SKIP_WITHOUT_FIXTURES();
  struct Source {
    const char* archive;
    int method;
  };
  for (Source s : {Source{"shrink_mixed_Zip.shrink.zip", 1}, Source{"shrink_mixed_Zip.shrink.zip", 0},
                   Source{"implode_mixed_dirs_Zip.implode.zip", 6},
                   Source{"implode_8K_3trees_comment_IMPLODE.ZIP", 6}}) {
    Located at = locate(fixture(s.archive), s.method);
    ASSERT_GT(at.data_at, 0u) << s.archive;
    std::string bytes;
    ASSERT_TRUE(read_file(fixture(s.archive), bytes)) << s.archive;
    ASSERT_GE(bytes.size(), at.data_at + at.member.compressed_size) << s.archive;
    TempDir dir;
    std::string flipped = bytes;
    for (uint64_t i = at.data_at + at.member.compressed_size / 3; i < at.data_at + at.member.compressed_size / 3 + 40; ++i)
      flipped[i] = static_cast<char>(~flipped[i]);
    write_file(dir / "flipped.zip", flipped);
    write_file(dir / "cut.zip", bytes.substr(0, at.data_at + at.member.compressed_size / 2));
    for (const char* damaged : {"flipped.zip", "cut.zip"}) {
      int r = zip_extract(dir / damaged, dir / "out", at.member.header_offset, nullptr);
      EXPECT_TRUE(r == ZIP_CORRUPT || r == ZIP_CRC) << s.archive << " method " << s.method << " " << damaged << ": " << r;
      EXPECT_FALSE(file_exists(dir / "out")) << s.archive << " " << damaged;
    }
  }
}

// Deflate, stored and a data descriptor of archives made here.
TEST(ZipExtract, CorruptOrTruncatedDataLeavesNoFile) {
  TempDir dir;
  TestZip z = make_zip({{.name = "d", .data = noise(30000, 1), .method = 8},
                        {.name = "s", .data = noise(5000, 2)},
                        {.name = "dd", .data = noise(9000, 3), .method = 8, .descriptor = true}});
  for (size_t m = 0; m < 3; ++m) {
    uint32_t data_at = z.data_offsets[m];
    std::string flipped = z.bytes;
    for (uint32_t i = data_at + 100; i < data_at + 140; ++i) flipped[i] = static_cast<char>(flipped[i] ^ 0x55);
    write_file(dir / "flipped.zip", flipped);
    write_file(dir / "cut.zip", z.bytes.substr(0, data_at + 1000));
    for (const char* damaged : {"flipped.zip", "cut.zip"}) {
      int r = zip_extract(dir / damaged, dir / "out", z.header_offsets[m], nullptr);
      EXPECT_TRUE(r == ZIP_CORRUPT || r == ZIP_CRC) << m << " " << damaged << ": " << r;
      EXPECT_FALSE(file_exists(dir / "out")) << m << " " << damaged;
    }
  }
}

TEST(ZipExtract, HeaderFailures) {
  TempDir dir;
  TestZip z = make_zip({{.name = "a.txt", .data = "contents"}});
  write_file(dir / "a.zip", z.bytes);
  std::string bad_crc = z.bytes;
  bad_crc[14] = static_cast<char>(bad_crc[14] ^ 1);
  write_file(dir / "crc.zip", bad_crc);
  std::string method9 = z.bytes;
  method9[8] = 9;
  write_file(dir / "m9.zip", method9);

  EXPECT_EQ(zip_extract(dir / "missing.zip", dir / "out", 0, nullptr), ZIP_NO_ARCHIVE);
  EXPECT_EQ(zip_extract(dir / "a.zip", dir / "out", 1, nullptr), ZIP_CORRUPT);
  EXPECT_EQ(zip_extract(dir / "a.zip", dir / "out", 0xFFFFFF00, nullptr), ZIP_CORRUPT);
  EXPECT_EQ(zip_extract(dir / "m9.zip", dir / "out", 0, nullptr), ZIP_METHOD);
  EXPECT_FALSE(file_exists(dir / "out"));
  EXPECT_EQ(zip_extract(dir / "crc.zip", dir / "out", 0, nullptr), ZIP_CRC);
  EXPECT_FALSE(file_exists(dir / "out"));
  // A destination that cannot be made: its directory is a file.
  write_file(dir / "plain", "x");
  EXPECT_EQ(zip_extract(dir / "a.zip", dir / "plain/out", 0, nullptr), ZIP_WRITE);
  EXPECT_EQ(zip_extract(dir / "a.zip", dir / "plain/sub/", 0, nullptr), ZIP_WRITE);
}

TEST(ZipExtract, RecordsThatDisagreeWithTheDataAreCorrupt) {
  TempDir dir;
  auto put32 = [](std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  struct Case {
    const char* what;
    int method;
    std::string data;
    bool local_size, central_size, central_crc;  // which fields are made wrong
    uint32_t size;
  } cases[] = {
      {"stored, declared far longer than its data", 0, "abc", true, true, false, 0xFFFFFFFF},
      {"stored, declared one byte longer", 0, "abc", true, true, false, 4},
      {"deflated, declared longer", 8, noise(2000, 4), true, true, false, 2001},
      {"the directory's CRC is not the local one", 0, "abc", false, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestZip z = make_zip({{.name = "m", .data = c.data, .method = c.method}});
    std::string b = z.bytes;
    const size_t central = b.find(std::string("PK\1\2", 4));
    ASSERT_NE(central, std::string::npos);
    if (c.local_size) put32(b, z.header_offsets[0] + 22, c.size);
    if (c.central_size) put32(b, central + 24, c.size);
    if (c.central_crc) b[central + 16] = static_cast<char>(b[central + 16] ^ 1);
    write_file(dir / "bad.zip", b);
    ZipWalker w;
    ASSERT_EQ(zip_open(dir / "bad.zip", w), ZIP_WALK_OK);
    EXPECT_EQ(zip_extract(dir / "bad.zip", dir / "out", 0, nullptr, &w.member), ZIP_CORRUPT);
    EXPECT_FALSE(file_exists(dir / "out"));
    if (!c.central_crc) {
      EXPECT_EQ(zip_extract(dir / "bad.zip", dir / "out", 0, nullptr), ZIP_CORRUPT);
      EXPECT_FALSE(file_exists(dir / "out"));
    }
  }
}

TEST(ZipExtract, OverwritesAndCreatesDirectories) {
  TempDir dir;
  TestZip z = make_zip({{.name = "new.txt", .data = "fresh", .method = 8}, {.name = "sub/"}});
  write_file(dir / "a.zip", z.bytes);
  write_file(dir / "old.txt", "an older and longer text");
  EXPECT_EQ(zip_extract(dir / "a.zip", dir / "old.txt", z.header_offsets[0], nullptr), ZIP_OK);
  EXPECT_EQ(read_file(dir / "old.txt"), "fresh");
  EXPECT_EQ(zip_extract(dir / "a.zip", dir.path() + "\\deep\\er\\new.txt", z.header_offsets[0], nullptr), ZIP_OK);
  EXPECT_EQ(read_file(dir / "deep/er/new.txt"), "fresh");
  EXPECT_EQ(zip_extract(dir / "a.zip", dir.path() + "\\made\\sub\\", z.header_offsets[1], nullptr), ZIP_OK);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "made/sub"));
}

TEST(ZipNames, OnlyNamesThatStayInsideTheirDirectory) {
  for (const char* safe : {"a.txt", "dir\\sub\\a.txt", "dir/a", "a..b", ".profile", "dir\\.\\a", "windows\\win.ini"})
    EXPECT_TRUE(zip_name_is_safe(safe)) << safe;
  for (const char* unsafe : {"..\\x", "../x", "a\\..\\..\\x", "a/..", "\\x", "/etc/passwd", "c:x", "C:\\x",
                             "a\\b:stream", "...\\x", ". .\\x", "windows\\..\\..\\x"})
    EXPECT_FALSE(zip_name_is_safe(unsafe)) << unsafe;
  EXPECT_FALSE(zip_name_is_safe(std::string("a\0/../x", 7)));
}

TEST(ZipNames, MemberLeavingItsDirectoryIsRefused) {
  TempDir dir;
  std::filesystem::create_directory(dir / "target");
  TestZip z = make_zip({{.name = "../x", .data = "escaped"}, {.name = "/abs", .data = "escaped"}});
  write_file(dir / "evil.zip", z.bytes);
  ZipWalker w;
  ASSERT_EQ(zip_open(dir / "evil.zip", w), ZIP_WALK_OK);
  EXPECT_EQ(w.member.name, "..\\x");
  EXPECT_EQ(zip_extract(dir / "evil.zip", dir.path() + "/target\\" + w.member.name, w.member.header_offset, nullptr),
            ZIP_WRITE);
  ASSERT_EQ(zip_next(w), ZIP_WALK_OK);
  EXPECT_EQ(zip_extract(dir / "evil.zip", dir.path() + "/target\\" + w.member.name, w.member.header_offset, nullptr),
            ZIP_WRITE);
  EXPECT_EQ(list_tree(dir.path()), "evil.zip target");
}

// The central name is the one a caller builds its destination from; a harmless local name
// does not make a bad central one pass.
TEST(ZipNames, CentralNameIsCheckedToo) {
  TempDir dir;
  std::filesystem::create_directory(dir / "target");
  TestZip z = make_zip({{.name = "aa/x", .data = "escaped"}});
  size_t central_name = z.bytes.size() - 22 - 4;
  z.bytes.replace(central_name, 2, "..");
  write_file(dir / "evil.zip", z.bytes);
  ZipWalker w;
  ASSERT_EQ(zip_open(dir / "evil.zip", w), ZIP_WALK_OK);
  ASSERT_EQ(w.member.name, "..\\x");
  EXPECT_EQ(zip_extract(dir / "evil.zip", dir.path() + "/target\\" + w.member.name, w.member.header_offset, nullptr,
                        &w.member),
            ZIP_WRITE);
  EXPECT_EQ(list_tree(dir.path()), "evil.zip target");
}

// A directory made for a member is added to the product's tree file in the drive's root, when
// that file exists; drives A and B have none.
TEST(ZipTreeFile, CreatedDirectoriesAreRecorded) {
  TempDir drive_c, drive_a, drive_d;
  host_map_drive('C', drive_c.path());
  host_map_drive('A', drive_a.path());
  host_map_drive('D', drive_d.path());
  write_file(drive_c / "treeinfo.hd", "[\\old]\r\n");
  write_file(drive_a / "treeinfo.hd", "");
  std::filesystem::create_directory(drive_c / "tools");
  TestZip z = make_zip({{.name = "f", .data = "data"}});
  write_file(drive_c / "a.zip", z.bytes);

  EXPECT_EQ(zip_extract("C:\\a.zip", "C:\\tools\\New\\Deep\\f.txt", 0, nullptr), ZIP_OK);
  EXPECT_EQ(read_file(drive_c / "tools/New/Deep/f.txt"), "data");
  EXPECT_EQ(read_file(drive_c / "treeinfo.hd"), "[\\old]\r\n[\\tools\\new]\r\n[\\tools\\new\\deep]\r\n");
  // A host path on the drive is recorded the same way.
  EXPECT_EQ(zip_extract("C:\\a.zip", drive_c.path() + "/Other/f.txt", 0, nullptr), ZIP_OK);
  EXPECT_EQ(read_file(drive_c / "treeinfo.hd"),
            "[\\old]\r\n[\\tools\\new]\r\n[\\tools\\new\\deep]\r\n[\\other]\r\n");
  // Nothing existing made again, nothing for a drive without the file or for drive A.
  EXPECT_EQ(zip_extract("C:\\a.zip", "C:\\tools\\New\\g.txt", 0, nullptr), ZIP_OK);
  EXPECT_EQ(zip_extract("C:\\a.zip", "D:\\x\\f.txt", 0, nullptr), ZIP_OK);
  EXPECT_EQ(zip_extract("C:\\a.zip", "A:\\x\\f.txt", 0, nullptr), ZIP_OK);
  EXPECT_EQ(read_file(drive_c / "treeinfo.hd"),
            "[\\old]\r\n[\\tools\\new]\r\n[\\tools\\new\\deep]\r\n[\\other]\r\n");
  EXPECT_FALSE(file_exists(drive_d / "treeinfo.hd"));
  EXPECT_EQ(read_file(drive_a / "treeinfo.hd"), "");
  host_map_drive('C', "/");
}

// Percentages of the compressed data read, a block at a time: 5,391 bytes are three blocks,
// stored here and shrunk in the fixture.
TEST(ZipProgressProtocol, PercentagesRiseToAHundred) {
  TempDir dir;
  write_file(dir / "a.zip", make_zip({{.name = "s", .data = noise(5391, 9)}}).bytes);
  std::vector<std::pair<std::string, uint32_t>> members = {{dir / "a.zip", 0}};
  if (have_fixtures()) {
    Located at = locate(fixture("shrink_mixed_Zip.shrink.zip"), 1);
    ASSERT_GT(at.data_at, 0u);
    members.push_back({fixture("shrink_mixed_Zip.shrink.zip"), at.member.header_offset});
  }
  for (const auto& [archive, offset] : members) {
    Progress p;
    ASSERT_EQ(zip_extract(archive, dir / "out", offset, &p), ZIP_OK) << archive;
    EXPECT_EQ(p.seen, (std::vector<int>{37, 75, 100, 100})) << archive;
    EXPECT_EQ(p.pumps, 3) << archive;
  }
}

TEST(FixtureProgressProtocol, CancelMidMemberLeavesNoFile) {
  SKIP_WITHOUT_FIXTURES();
  TempDir dir;
  for (int method : {1, 6}) {
    const char* archive = method == 1 ? "shrink_mixed_Zip.shrink.zip" : "implode_mixed_dirs_Zip.implode.zip";
    Located at = locate(fixture(archive), method);
    ASSERT_GT(at.data_at, 0u) << archive;
    Progress p;
    p.on_report = [](int16_t& word) {
      if (word >= 40) word = -1;
    };
    EXPECT_EQ(zip_extract(fixture(archive), dir / "out", at.member.header_offset, &p), ZIP_CANCELLED) << method;
    EXPECT_FALSE(file_exists(dir / "out")) << method;
    ASSERT_FALSE(p.seen.empty()) << method;
    EXPECT_LT(p.seen.back(), 100) << method;
  }
}

TEST(ZipProgressProtocol, CancelMidMemberLeavesNoFile) {
  TempDir dir;
  TestZip z = make_zip({{.name = "big", .data = noise(200000, 4), .method = 8}, {.name = "s", .data = noise(9000, 5)}});
  write_file(dir / "a.zip", z.bytes);
  for (int at : {0, 40}) {  // at the first report, or part way through
    for (uint32_t offset : z.header_offsets) {
      Progress p;
      p.on_report = [at](int16_t& word) {
        if (word >= at) word = -1;
      };
      EXPECT_EQ(zip_extract(dir / "a.zip", dir / "out", offset, &p), ZIP_CANCELLED) << at;
      EXPECT_FALSE(file_exists(dir / "out")) << at;
      ASSERT_FALSE(p.seen.empty()) << at;
      EXPECT_LT(p.seen.back(), 100) << at;
      if (at == 0) {
        EXPECT_EQ(p.seen.size(), 1u);
      }
    }
  }
}

uint32_t fake_now = 0;
uint32_t fake_clock() { return fake_now; }

// An extraction called again from inside the progress protocol (a message pump can do that)
// is refused while the running one pumped within 30,000 ms, and allowed when it did not.
TEST(ZipRunningMark, SecondExtractionWhileOneRuns) {
  TempDir dir;
  TestZip z = make_zip({{.name = "a", .data = noise(10000, 6)}});
  write_file(dir / "a.zip", z.bytes);
  zip_set_clock(fake_clock);
  fake_now = 1000;
  std::vector<int> inner;
  Progress p;
  p.on_report = [&](int16_t&) {
    if (inner.size() == 2) return;
    fake_now += inner.empty() ? 30000 : 30001;  // since the last pump: at the limit, past it
    inner.push_back(zip_extract(dir / "a.zip", dir / "inner", 0, nullptr));
  };
  EXPECT_EQ(zip_extract(dir / "a.zip", dir / "outer", 0, &p), ZIP_OK);
  EXPECT_EQ(inner, (std::vector<int>{ZIP_BUSY, ZIP_OK}));
  EXPECT_EQ(read_file(dir / "outer"), read_file(dir / "inner"));
  EXPECT_EQ(zip_extract(dir / "a.zip", dir / "after", 0, nullptr), ZIP_OK) << "the mark is cleared";
  zip_set_clock(nullptr);
}

}  // namespace
