// A temporary host directory tree for the disk-service tests, removed afterwards.
#pragma once
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "dos.h"

class TempTree {
 public:
  TempTree() {
    char tmpl[] = "/tmp/qxdos-XXXXXX";
    root_ = mkdtemp(tmpl);
  }
  ~TempTree() {
    chmod(root_.c_str(), 0755);
    nftw(
        root_.c_str(),
        [](const char* p, const struct stat*, int, struct FTW*) {
          chmod(p, 0755);
          return remove(p);
        },
        16, FTW_DEPTH | FTW_PHYS);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  std::string path(std::string_view rel) const { return root_ + "/" + std::string(rel); }

  void file(std::string_view rel, std::string_view content = "", mode_t mode = 0644) const {
    std::string p = path(rel);
    int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd >= 0) {
      if (!content.empty() && write(fd, content.data(), content.size()) < 0) {
      }
      close(fd);
    }
  }
  void dir(std::string_view rel) const { mkdir(path(rel).c_str(), 0755); }
  bool exists(std::string_view rel) const {
    struct stat st;
    return lstat(path(rel).c_str(), &st) == 0;
  }
  // The host names in a directory.
  std::set<std::string> names(std::string_view rel = "") const;
  std::string read(std::string_view rel) const;

 private:
  std::string root_;
};

// Maps C: to the tree's root and makes it current.
inline void map_c(const TempTree& t, std::string_view more = "") {
  std::string spec = "C=" + t.root();
  if (!more.empty()) spec += ";" + std::string(more);
  dos_init_drives(spec, "", t.root());
}

// The short name of every host name in a DOS directory ("C:\\SUB"), found with the find
// services.
std::map<std::string, std::string> aliases_in(std::string_view dos_dir);

// The names a find gives for a pattern and mask, sorted and joined by spaces.
std::string find_all(std::string_view pattern, uint8_t mask);
