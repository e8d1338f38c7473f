// Whole archives: the walk sees every member, and every member extracts to its contents (or to
// the code for what the installer does not unpack). The archives come from three makers: the
// tests' own writer, Debian's zip run here, and the old archivers of the outside fixtures.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <zlib.h>

#include "support/manifest.h"
#include "support/sha256.h"
#include "support/testfs.h"
#include "support/zip_writer.h"
#include "zip.h"

namespace {

constexpr uint32_t kAnySize = 0xFFFFFFFF;  // a compressed size only the maker knows
constexpr uint16_t kAnyFlags = 0xFFFF;     // flags beyond the encryption and descriptor bits

bool ascii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

std::string backslashed(std::string s) {
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

int expected_result(const ManifestMember& m) {
  if (m.method != 0 && m.method != 1 && m.method != 6 && m.method != 8) return ZIP_METHOD;
  if (m.flags != kAnyFlags && (m.flags & 1)) return ZIP_ENCRYPTED;
  return ZIP_OK;
}

std::string noise(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() % 7 == 0 ? rng() : 'a' + rng() % 4);
  return s;
}

uint32_t crc_of(const std::string& data) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// What the walk and the extraction should find for a member with these contents.
ManifestMember expect_member(const std::string& name, const std::string& data, int method, uint16_t flags,
                             uint32_t compressed_size) {
  bool dir = !name.empty() && name.back() == '/';
  return {name, method, flags, compressed_size, static_cast<uint32_t>(data.size()), crc_of(data),
          dir ? std::string() : sha256_hex(data)};
}

// One archive as a case: load() makes or finds it and says what it holds, or why it cannot.
struct Loaded {
  std::string path;  // empty: not to be had here, for the reason in why
  std::string why;
  std::vector<ManifestMember> members;
};

struct Source {
  std::string label;
  std::function<Loaded(const TempDir&)> load;
};

// Shows a case by its label in test output.
void PrintTo(const Source& s, std::ostream* os) { *os << s.label; }

Loaded written(const TempDir& dir, const std::vector<TestMember>& members) {
  TestZip z = make_zip(members);
  Loaded l{dir / "made.zip", "", {}};
  write_file(l.path, z.bytes);
  for (size_t i = 0; i < members.size(); ++i) {
    const TestMember& m = members[i];
    l.members.push_back(expect_member(m.name, m.data, m.method, m.descriptor ? 8 : 0, z.compressed_sizes[i]));
  }
  return l;
}

// Debian's zip, writing to a pipe, puts the sizes of each file behind its data.
Loaded zipped(const TempDir& dir, bool stored) {
  struct File {
    const char* name;
    std::string data;
  };
  const File files[] = {{"a.txt", std::string(3000, 'a') + "end\n"}, {"empty", ""}, {"sub/", ""},
                        {"sub/noise.bin", noise(70000, 7)}};
  std::filesystem::create_directory(dir / "in");
  for (const File& f : files) {
    if (std::string_view(f.name).back() == '/')
      std::filesystem::create_directory(dir / ("in/" + std::string(f.name)));
    else
      write_file(dir / ("in/" + std::string(f.name)), f.data);
  }
  std::string cmd = "cd '" + dir.path() + "/in' && zip -q -X " + (stored ? "-0 " : "") +
                    "- a.txt empty sub sub/noise.bin | cat > ../zipped.zip";
  Loaded l;
  if (std::system("command -v zip >/dev/null 2>&1") != 0) {
    l.why = "Debian's zip is not installed (./deps.sh installs it): no archive of its making here";
    return l;
  }
  if (std::system(cmd.c_str()) != 0) {
    l.why = "zip failed: " + cmd;
    return l;
  }
  l.path = dir / "zipped.zip";
  for (const File& f : files) {
    bool dir_member = std::string_view(f.name).back() == '/';
    int method = stored || f.data.empty() ? 0 : 8;
    l.members.push_back(expect_member(f.name, f.data, method, dir_member ? 0 : kAnyFlags,
                                      method == 0 ? static_cast<uint32_t>(f.data.size()) : kAnySize));
  }
  return l;
}

std::vector<Source> sources() {
  std::vector<Source> out = {
      {"stored", [](const TempDir& d) {
         return written(d, {{.name = "a.txt", .data = "contents"}, {.name = "big", .data = noise(70000, 1)}});
       }},
      {"deflated", [](const TempDir& d) {
         return written(d, {{.name = "a.txt", .data = std::string(5000, 'x'), .method = 8},
                            {.name = "big", .data = noise(70000, 2), .method = 8}});
       }},
      {"descriptors", [](const TempDir& d) {
         return written(d, {{.name = "s", .data = noise(9000, 3), .descriptor = true},
                            {.name = "d", .data = noise(90000, 4), .method = 8, .descriptor = true},
                            {.name = "e", .data = "", .method = 8, .descriptor = true}});
       }},
      {"directories_and_empty_members", [](const TempDir& d) {
         return written(d, {{.name = "dir/"},
                            {.name = "dir/empty"},
                            {.name = "dir/deep/", .descriptor = true},
                            {.name = "dir/deep/empty", .method = 8},
                            {.name = "dir/deep/f", .data = "f", .method = 8}});
       }},
      {"zip_deflated", [](const TempDir& d) { return zipped(d, false); }},
      {"zip_stored", [](const TempDir& d) { return zipped(d, true); }},
  };
  std::vector<ManifestArchive> manifest = read_manifest();
  if (manifest.empty())
    out.push_back({"fixtures_absent", [](const TempDir&) { return Loaded{"", why_no_fixtures(), {}}; }});
  for (const ManifestArchive& a : manifest) {
    std::string label = "fixture_" + a.file;
    for (char& c : label)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    out.push_back({label, [a](const TempDir&) { return Loaded{fixture(a.file), "", a.members}; }});
  }
  return out;
}

class Archives : public ::testing::TestWithParam<Source> {};

TEST_P(Archives, WalkSeesEveryMemberInOrder) {
  TempDir dir;
  Loaded a = GetParam().load(dir);
  if (a.path.empty()) GTEST_SKIP() << a.why;
  ZipWalker w;
  int r = zip_open(a.path, w);
  for (const ManifestMember& m : a.members) {
    ASSERT_EQ(r, ZIP_WALK_OK) << m.name;
    if (ascii(m.name)) {
      EXPECT_EQ(w.member.name, backslashed(m.name));
    }
    EXPECT_EQ(w.member.method, m.method) << m.name;
    if (m.flags == kAnyFlags) {
      EXPECT_EQ(w.member.flags & 9, 8) << m.name;
    } else {
      EXPECT_EQ(w.member.flags, m.flags) << m.name;
    }
    if (m.compressed_size != kAnySize) {
      EXPECT_EQ(w.member.compressed_size, m.compressed_size) << m.name;
    }
    EXPECT_EQ(w.member.size, m.size) << m.name;
    EXPECT_EQ(w.member.crc, m.crc) << m.name;
    r = zip_next(w);
  }
  EXPECT_EQ(r, ZIP_WALK_END);
  EXPECT_FALSE(w.open);
}

// With the central entry, and again without it: the extraction then finds the sizes of a
// member whose sizes follow its data itself (stored members have no end of their own).
TEST_P(Archives, EveryMemberExtractsToItsContents) {
  TempDir dir;
  Loaded a = GetParam().load(dir);
  if (a.path.empty()) GTEST_SKIP() << a.why;
  std::filesystem::create_directory(dir / "out");
  ZipWalker w;
  size_t i = 0;
  for (int r = zip_open(a.path, w); r == ZIP_WALK_OK; r = zip_next(w), ++i) {
    ASSERT_LT(i, a.members.size());
    const ManifestMember& m = a.members[i];
    std::string host = dir / ("out/" + std::string(w.member.name));
    for (char& c : host)
      if (c == '\\') c = '/';
    int expected = expected_result(m);
    EXPECT_EQ(zip_extract(a.path, dir.path() + "/out\\" + w.member.name, w.member.header_offset, nullptr, &w.member),
              expected)
        << m.name;
    if (expected != ZIP_OK) {
      EXPECT_FALSE(file_exists(host)) << m.name;
    } else if (m.sha256.empty()) {
      EXPECT_TRUE(std::filesystem::is_directory(host)) << m.name;
    } else {
      std::string got;
      ASSERT_TRUE(read_file(host, got)) << m.name;
      EXPECT_EQ(got.size(), m.size) << m.name;
      EXPECT_EQ(sha256_hex(got), m.sha256) << m.name;
      std::string again = dir / ("again" + std::to_string(i));
      ASSERT_EQ(zip_extract(a.path, again, w.member.header_offset, nullptr), ZIP_OK) << m.name;
      EXPECT_EQ(sha256_hex(read_file(again)), m.sha256) << m.name;
    }
  }
  EXPECT_EQ(i, a.members.size());
}

INSTANTIATE_TEST_SUITE_P(Made, Archives, ::testing::ValuesIn(sources()),
                         [](const ::testing::TestParamInfo<Source>& info) { return info.param.label; });

// A wrong CRC is found whether it stands in the header or behind the data, and a member cut
// short by the end of the archive is corrupt; neither leaves a file behind.
TEST(ZipArchiveFaults, WrongCrcOrCutArchiveLeavesNoFile) {
  TempDir dir;
  std::vector<TestMember> members = {
      {.name = "stored", .data = noise(5000, 5), .wrong_crc = true},
      {.name = "deflated", .data = noise(30000, 6), .method = 8, .wrong_crc = true},
      {.name = "stored_dd", .data = noise(5000, 7), .descriptor = true, .wrong_crc = true},
      {.name = "deflated_dd", .data = noise(30000, 8), .method = 8, .descriptor = true, .wrong_crc = true},
      {.name = "empty", .wrong_crc = true},
  };
  TestZip z = make_zip(members);
  write_file(dir / "crc.zip", z.bytes);
  ZipWalker w;
  size_t i = 0;
  for (int r = zip_open(dir / "crc.zip", w); r == ZIP_WALK_OK; r = zip_next(w), ++i) {
    EXPECT_EQ(zip_extract(dir / "crc.zip", dir / "out", w.member.header_offset, nullptr, &w.member), ZIP_CRC)
        << w.member.name;
    EXPECT_FALSE(file_exists(dir / "out")) << w.member.name;
  }
  EXPECT_EQ(i, members.size());

  for (TestMember& m : members) m.wrong_crc = false;
  z = make_zip(members);
  for (size_t m = 0; m + 1 < members.size(); ++m) {
    write_file(dir / "cut.zip", z.bytes.substr(0, z.data_offsets[m] + z.compressed_sizes[m] / 2));
    EXPECT_EQ(zip_open(dir / "cut.zip", w), ZIP_WALK_INPUT) << "no end record";
    int r = zip_extract(dir / "cut.zip", dir / "out", z.header_offsets[m], nullptr);
    EXPECT_TRUE(r == ZIP_CORRUPT || r == ZIP_CRC) << members[m].name << ": " << r;
    EXPECT_FALSE(file_exists(dir / "out")) << members[m].name;
    if (m > 0) {
      EXPECT_EQ(zip_extract(dir / "cut.zip", dir / "out", z.header_offsets[0], nullptr), ZIP_OK);
    }
    std::filesystem::remove(dir / "out");
  }
}

TEST(FixtureDetails, OemNameBytesAndSlashesComeThroughAsStored) {
  SKIP_WITHOUT_FIXTURES();
  ZipWalker w;
  ASSERT_EQ(zip_open(fixture("implode_mixed_dirs_Zip.implode.zip"), w), ZIP_WALK_OK);
  EXPECT_EQ(w.member.name, "EXE\\TEST.EXE");
  ASSERT_EQ(zip_next(w), ZIP_WALK_OK);
  EXPECT_EQ(w.member.name, "JPG\\TEST.JPG");
  ASSERT_EQ(zip_next(w), ZIP_WALK_OK);
  EXPECT_EQ(w.member.name, "\xE2\xA5\xE1\xE2.txt");
}

// The date comes from the member's header whoever made the archive.
TEST(ZipArchiveDetails, ExtractedFileGetsTheMembersDateAndTime) {
  TempDir dir;
  write_file(dir / "made.zip", make_zip({{.name = "f", .data = "x", .date_time = 0x5A8B6C2D}}).bytes);
  std::vector<std::string> archives = {dir / "made.zip"};
  if (have_fixtures()) archives.push_back(fixture("shrink_pkzip110_SHRUNK.ZIP"));
  for (const std::string& archive : archives) {
    ZipWalker w;
    ASSERT_EQ(zip_open(archive, w), ZIP_WALK_OK) << archive;
    std::string dest = dir / "out";
    ASSERT_EQ(zip_extract(archive, dest, w.member.header_offset, nullptr), ZIP_OK) << archive;
    uint32_t dt = w.member.date_time;
    std::tm tm{};
    tm.tm_year = static_cast<int>(dt >> 25) + 80;
    tm.tm_mon = static_cast<int>(dt >> 21 & 15) - 1;
    tm.tm_mday = static_cast<int>(dt >> 16 & 31);
    tm.tm_hour = static_cast<int>(dt >> 11 & 31);
    tm.tm_min = static_cast<int>(dt >> 5 & 63);
    tm.tm_sec = static_cast<int>(dt & 31) * 2;
    tm.tm_isdst = -1;
    auto want = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    auto got = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(dest));
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(got - want).count(), 0) << archive;
    std::filesystem::remove(dest);
  }
}

}  // namespace
