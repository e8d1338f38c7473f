// Scratch directories and whole-file reads and writes for the tests.
#pragma once

#include <string>
#include <string_view>

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string operator/(std::string_view name) const;

 private:
  std::string path_;
};

std::string read_file(const std::string& path);  // empty when it cannot be read
// Whether the whole file could be read into out.
bool read_file(const std::string& path, std::string& out);
void write_file(const std::string& path, std::string_view data);
bool file_exists(const std::string& path);
// Names of every entry below dir, relative and sorted ("a", "a/b", ...).
std::string list_tree(const std::string& dir);
