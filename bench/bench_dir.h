// What the directory benchmarks share: a clock, and a temporary directory full of host names
// like a user's.
#pragma once
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

inline double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A text of about `bytes` alone in a new directory `dir` (so that it is the first entry of a
// panel there): `first` on its first line, numbered lines of prose, `last` as its last line.
inline std::string make_text_file(const std::string& dir, long long bytes, std::string_view first,
                                  std::string_view last) {
  mkdir(dir.c_str(), 0755);
  const std::string path = dir + "/file.txt";
  std::ofstream out(path, std::ios::binary);
  out << first << " of the text\n";
  long long n = 0, i = 0;
  while (n < bytes) {
    const std::string line = "line " + std::to_string(++i) + " lorem ipsum dolor sit amet consectetur\n";
    out << line;
    n += static_cast<long long>(line.size());
  }
  out << last << "\n";
  return path;
}

// A new directory under $TMPDIR (else /tmp); "" when none could be made.
inline std::string make_bench_dir(const char* prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  return mkdtemp(buf.data()) ? buf.data() : "";
}

inline void remove_bench_dir(const std::string& dir) {
  nftw(
      dir.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

// Host names like those of a user's files: long, with spaces, some already short names.
inline void fill_bench_dir(const std::string& dir, int count) {
  for (int i = 0; i < count; ++i) {
    char name[64];
    if (i % 4 == 0)
      std::snprintf(name, sizeof name, "F%07d.TXT", i);
    else
      std::snprintf(name, sizeof name, "Document number %07d.text", i);
    int fd = open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) close(fd);
  }
}

// A file of `size` bytes of a fixed pattern that no file system compresses away.
inline bool write_bench_file(const std::string& path, uint64_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  static const std::vector<char> block = [] {
    std::vector<char> b(1 << 20);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 2654435761u >> 13);
    return b;
  }();
  for (uint64_t left = size; left > 0;) {
    const size_t n = static_cast<size_t>(left < block.size() ? left : block.size());
    if (write(fd, block.data(), n) != static_cast<ssize_t>(n)) return close(fd), false;
    left -= n;
  }
  return close(fd) == 0;
}

// Entries in a host directory, "." and ".." not counted (-1 when it cannot be read).
inline int count_entries(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return -1;
  int n = 0;
  while (const dirent* e = readdir(d)) n += std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..");
  closedir(d);
  return n;
}
