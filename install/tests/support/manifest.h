// The fixtures' MANIFEST.tsv: every archive with its members as other archivers saw them.
// The fixtures are archives made by old archivers (shrinking, imploding) that cannot be made
// at test time; they live beside the source tree, in ../shared/fixtures/zip, when at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ManifestMember {
  std::string name;    // as the manifest writes it (non-ASCII names in another code page)
  int method = 0;
  uint16_t flags = 0;  // central directory flags
  uint32_t compressed_size = 0;
  uint32_t size = 0;
  uint32_t crc = 0;
  std::string sha256;  // of the contents; empty for a directory
};

struct ManifestArchive {
  std::string file;
  std::vector<ManifestMember> members;
};

std::string fixture_dir();  // ".../fixtures/zip"
std::string fixture(const std::string& name);  // fixture_dir() + "/" + name
// Whether the fixtures are there; when not, why_no_fixtures() is the line a skipped case shows.
bool have_fixtures();
const char* why_no_fixtures();
// Empty when the manifest is missing or unreadable.
std::vector<ManifestArchive> read_manifest();

// Skips the running test when the fixtures are not there.
#define SKIP_WITHOUT_FIXTURES() \
  if (!have_fixtures()) GTEST_SKIP() << why_no_fixtures()
