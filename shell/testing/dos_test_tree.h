// A temporary host directory tree for the disk-service tests, removed afterwards.
#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "dos.h"
#include "host_tree.h"

class TempTree {
 public:
  TempTree() : root_(host_temp_dir("qxdos")) {}
  ~TempTree() { host_remove_tree(root_); }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  std::string path(std::string_view rel) const { return root_ + "/" + std::string(rel); }

  void file(std::string_view rel, std::string_view content = "", int mode = 0644) const {
    host_write_file(path(rel), content, mode);
  }
  void dir(std::string_view rel) const { host_make_dir(path(rel)); }
  bool exists(std::string_view rel) const { return host_exists(path(rel)); }
  // The host names in a directory.
  std::set<std::string> names(std::string_view rel = "") const {
    return host_names(rel.empty() ? root_ : path(rel));
  }
  std::string read(std::string_view rel) const { return host_read_file(path(rel)); }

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
