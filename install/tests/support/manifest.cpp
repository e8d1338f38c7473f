#include "manifest.h"

#include <cstdlib>
#include <sstream>

#include "testfs.h"

namespace {

std::vector<std::string> split(const std::string& s, const std::string& sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at; (at = s.find(sep, start)) != std::string::npos; start = at + sep.size())
    out.push_back(s.substr(start, at - start));
  out.push_back(s.substr(start));
  return out;
}

}  // namespace

std::string fixture_dir() { return QX_SOURCE_DIR "/../shared/fixtures/zip"; }

std::string fixture(const std::string& name) { return fixture_dir() + "/" + name; }

bool have_fixtures() { return file_exists(fixture("MANIFEST.tsv")); }

const char* why_no_fixtures() {
  return "no ../shared/fixtures/zip beside the source tree: its archives come from old archivers "
         "(shrunk, imploded members) that no tool here can make, so this case is skipped";
}

std::vector<ManifestArchive> read_manifest() {
  std::string text;
  if (!read_file(fixture("MANIFEST.tsv"), text)) return {};
  std::istringstream in(text);
  std::vector<ManifestArchive> out;
  std::string line;
  int members_col = -1;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cols = split(line, "\t");
    if (members_col < 0) {  // the header
      for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].rfind("members", 0) == 0) members_col = static_cast<int>(i);
      continue;
    }
    if (cols.size() <= static_cast<size_t>(members_col)) continue;
    ManifestArchive a;
    a.file = cols[0];
    for (const std::string& m : split(cols[members_col], " ; ")) {
      std::vector<std::string> f = split(m, "|");
      if (f.size() < 7) continue;
      ManifestMember mm;
      mm.name = f[0];
      mm.method = std::atoi(f[1].c_str());
      mm.flags = static_cast<uint16_t>(std::strtoul(f[2].c_str(), nullptr, 16));
      mm.compressed_size = static_cast<uint32_t>(std::strtoul(f[3].c_str(), nullptr, 10));
      mm.size = static_cast<uint32_t>(std::strtoul(f[4].c_str(), nullptr, 10));
      mm.crc = static_cast<uint32_t>(std::strtoul(f[5].c_str(), nullptr, 16));
      mm.sha256 = f[6].substr(0, 64);
      if (mm.sha256.empty() || mm.sha256[0] == '(') mm.sha256.clear();
      a.members.push_back(mm);
    }
    out.push_back(a);
  }
  return out;
}
