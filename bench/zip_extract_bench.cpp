// Extraction speed beside Info-ZIP unzip: one deflated archive of about 50 MB, extracted by
// both into scratch directories. Run by hand: build/bench/zip_extract_bench [megabytes].
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "zip.h"

namespace fs = std::filesystem;

namespace {

void put(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i));
}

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

std::string deflated(const std::string& data) {
  z_stream zs{};
  deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, data.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// An archive of `files` members of `each` bytes.
void write_archive(const std::string& path, int files, size_t each) {
  std::string body, central;
  for (int i = 0; i < files; ++i) {
    std::string data = sample(each, static_cast<unsigned>(i));
    std::string packed = deflated(data);
    uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    std::string name = "file" + std::to_string(i) + ".dat";
    uint32_t offset = static_cast<uint32_t>(body.size());
    put(body, 0x04034B50, 4); put(body, 20, 2); put(body, 0, 2); put(body, 8, 2); put(body, 0x5A8B6000, 4);
    put(body, crc, 4); put(body, static_cast<uint32_t>(packed.size()), 4); put(body, static_cast<uint32_t>(data.size()), 4);
    put(body, static_cast<uint32_t>(name.size()), 2); put(body, 0, 2);
    body += name + packed;
    put(central, 0x02014B50, 4); put(central, 20, 2); put(central, 20, 2); put(central, 0, 2); put(central, 8, 2);
    put(central, 0x5A8B6000, 4); put(central, crc, 4); put(central, static_cast<uint32_t>(packed.size()), 4);
    put(central, static_cast<uint32_t>(data.size()), 4); put(central, static_cast<uint32_t>(name.size()), 2);
    put(central, 0, 2); put(central, 0, 2); put(central, 0, 2); put(central, 0, 2); put(central, 0x20, 4);
    put(central, offset, 4);
    central += name;
  }
  uint32_t dir_at = static_cast<uint32_t>(body.size());
  body += central;
  put(body, 0x06054B50, 4); put(body, 0, 4); put(body, static_cast<uint32_t>(files), 2);
  put(body, static_cast<uint32_t>(files), 2); put(body, static_cast<uint32_t>(central.size()), 4);
  put(body, dir_at, 4); put(body, 0, 2);
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(body.data(), 1, body.size(), f);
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
      std::fprintf(stderr, "extraction of %s failed\n", w.member.name);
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
