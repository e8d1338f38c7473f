// Archives made by other archivers: the walk sees every member, and every member extracts to
// the contents the manifest names (or to the code for what the installer does not unpack).
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "support/manifest.h"
#include "support/sha256.h"
#include "support/testfs.h"
#include "zip.h"

namespace {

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
  if (m.flags & 1) return ZIP_ENCRYPTED;
  return ZIP_OK;
}

}  // namespace

// Shows an archive by its file name in test output.
void PrintTo(const ManifestArchive& a, std::ostream* os) { *os << a.file; }

namespace {

class Fixtures : public ::testing::TestWithParam<ManifestArchive> {};

TEST_P(Fixtures, WalkSeesEveryMemberInOrder) {
  const ManifestArchive& a = GetParam();
  ZipWalker w;
  int r = zip_open(fixture_dir() + "/" + a.file, w);
  for (const ManifestMember& m : a.members) {
    ASSERT_EQ(r, ZIP_WALK_OK) << m.name;
    if (ascii(m.name)) {
      EXPECT_EQ(w.member.name, backslashed(m.name));
    }
    EXPECT_EQ(w.member.method, m.method) << m.name;
    EXPECT_EQ(w.member.flags, m.flags) << m.name;
    EXPECT_EQ(w.member.compressed_size, m.compressed_size) << m.name;
    EXPECT_EQ(w.member.size, m.size) << m.name;
    EXPECT_EQ(w.member.crc, m.crc) << m.name;
    r = zip_next(w);
  }
  EXPECT_EQ(r, ZIP_WALK_END);
  EXPECT_FALSE(w.open);
}

// With the central entry, and again without it: the extraction then finds the sizes of a
// member whose sizes follow its data itself (stored members have no end of their own).
TEST_P(Fixtures, EveryMemberExtractsToItsContents) {
  const ManifestArchive& a = GetParam();
  const std::string archive = fixture_dir() + "/" + a.file;
  TempDir dir;
  ZipWalker w;
  size_t i = 0;
  for (int r = zip_open(archive, w); r == ZIP_WALK_OK; r = zip_next(w), ++i) {
    ASSERT_LT(i, a.members.size());
    const ManifestMember& m = a.members[i];
    std::string host = dir / w.member.name;
    for (char& c : host)
      if (c == '\\') c = '/';
    int expected = expected_result(m);
    EXPECT_EQ(zip_extract(archive, dir.path() + "\\" + w.member.name, w.member.header_offset, nullptr, &w.member),
              expected)
        << m.name;
    if (expected != ZIP_OK) {
      EXPECT_FALSE(file_exists(host)) << m.name;
    } else if (m.sha256.empty()) {
      EXPECT_TRUE(std::filesystem::is_directory(host)) << m.name;
    } else {
      std::string got = read_file(host);
      EXPECT_EQ(got.size(), m.size) << m.name;
      EXPECT_EQ(sha256_hex(got), m.sha256) << m.name;
      std::string again = dir / ("again" + std::to_string(i));
      ASSERT_EQ(zip_extract(archive, again, w.member.header_offset, nullptr), ZIP_OK) << m.name;
      EXPECT_EQ(sha256_hex(read_file(again)), m.sha256) << m.name;
    }
  }
  EXPECT_EQ(i, a.members.size());
}

std::string archive_name(const ::testing::TestParamInfo<ManifestArchive>& info) {
  std::string n = info.param.file;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Manifest, Fixtures, ::testing::ValuesIn(read_manifest()), archive_name);

TEST(FixtureDetails, OemNameBytesAndSlashesComeThroughAsStored) {
  ZipWalker w;
  ASSERT_EQ(zip_open(fixture_dir() + "/implode_mixed_dirs_Zip.implode.zip", w), ZIP_WALK_OK);
  EXPECT_STREQ(w.member.name, "EXE\\TEST.EXE");
  ASSERT_EQ(zip_next(w), ZIP_WALK_OK);
  EXPECT_STREQ(w.member.name, "JPG\\TEST.JPG");
  ASSERT_EQ(zip_next(w), ZIP_WALK_OK);
  EXPECT_STREQ(w.member.name, "\xE2\xA5\xE1\xE2.txt");
}

TEST(FixtureDetails, ExtractedFileGetsTheMembersDateAndTime) {
  TempDir dir;
  ZipWalker w;
  ASSERT_EQ(zip_open(fixture_dir() + "/shrink_pkzip110_SHRUNK.ZIP", w), ZIP_WALK_OK);
  std::string dest = dir / "TEST1.XML";
  ASSERT_EQ(zip_extract(fixture_dir() + "/shrink_pkzip110_SHRUNK.ZIP", dest, w.member.header_offset, nullptr), ZIP_OK);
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
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(got - want).count(), 0);
}

}  // namespace
