// The fixtures' MANIFEST.tsv: every archive with its members as other archivers saw them.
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
std::vector<ManifestArchive> read_manifest();
