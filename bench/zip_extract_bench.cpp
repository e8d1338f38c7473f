// Extraction speed beside Info-ZIP unzip: one deflated archive of about 50 MB, extracted by
// both into scratch directories. Run by hand: build/bench/zip_extract_bench [megabytes].
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/zip_writer.h"
#include "zip.h"

namespace fs = std::filesystem;

namespace {

// Text-like data that deflates about 3:1, with some incompressible stretches.
std::string sample(size_t n, unsigned seed) {
  static const char* words[] = {"install", "directory", "file ", "windows\r\n", "system", "archive ",
                                "the ", "of ", "and ", "0x1F ", "progress", "\t", "member "};
  std::mt19937 rng(seed);
  std::string s;
  s.reserve(n);
  while (s.size() < n) {
    if (rng() % 400 == 0) {
      for (int i = 0; i < 512; ++i) s += static_cast<char>(rng());
    } else {
      s += words[rng() % 13];
    }
  }
  s.resize(n);
  return s;
}

// An archive of `files` deflated members of `each` bytes.
void write_archive(const std::string& path, int files, size_t each) {
  std::vector<TestMember> members;
  for (int i = 0; i < files; ++i)
    members.push_back({.name = "file" + std::to_string(i) + ".dat", .data = sample(each, static_cast<unsigned>(i)), .method = 8});
  std::string bytes = make_zip(members).bytes;
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

double ours(const std::string& archive, const std::string& out) {
  auto t = std::chrono::steady_clock::now();
  ZipWalker w;
  for (int r = zip_open(archive, w); r == ZIP_WALK_OK; r = zip_next(w)) {
    if (zip_extract(archive, out + "/" + w.member.name, w.member.header_offset, nullptr, &w.member) != ZIP_OK) {
      std::fprintf(stderr, "extraction of %s failed\n", w.member.name.c_str());
      std::exit(1);
    }
  }
  return seconds_since(t);
}

double info_zip(const std::string& archive, const std::string& out) {
  auto t = std::chrono::steady_clock::now();
  std::string cmd = "unzip -qq -o '" + archive + "' -d '" + out + "'";
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "unzip failed (is Debian's unzip installed?)\n");
    std::exit(1);
  }
  return seconds_since(t);
}

}  // namespace

int main(int argc, char** argv) {
  int megabytes = argc > 1 ? std::atoi(argv[1]) : 50;
  fs::path dir = fs::temp_directory_path() / ("qx-zip-bench-" + std::to_string(getpid()));
  fs::create_directories(dir / "ours");
  fs::create_directories(dir / "unzip");
  std::string archive = (dir / "bench.zip").string();
  // Uncompressed size about three times the archive's.
  write_archive(archive, 60, static_cast<size_t>(megabytes) * 3 * 1024 * 1024 / 60);
  std::printf("archive: %.1f MB\n", static_cast<double>(fs::file_size(archive)) / 1e6);
  double best_ours = 1e9, best_unzip = 1e9;
  for (int round = 0; round < 3; ++round) {
    best_unzip = std::min(best_unzip, info_zip(archive, (dir / "unzip").string()));
    best_ours = std::min(best_ours, ours(archive, (dir / "ours").string()));
  }
  std::printf("unzip: %.3f s   ours: %.3f s   ratio %.2f (goal: at most 1.20)\n", best_unzip, best_ours,
              best_ours / best_unzip);
  fs::remove_all(dir);
  return 0;
}
