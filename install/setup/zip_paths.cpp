// Member names, missing directories and the product's tree file.
#include <cctype>
#include <string>

#include "hostfs.h"
#include "zip.h"

namespace {

bool is_sep(char c) { return c == '\\' || c == '/'; }

// Appends "[\dir\sub]" for a directory just made to treeinfo.hd in its drive's root, when that
// file exists, so that the installed product need not rebuild its tree.
void record_in_tree_file(std::string_view dir) {
  std::string full = host_full_path(dir);
  if (full.size() < 3) return;
  char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(full[0])));
  if (drive == 'A' || drive == 'B') return;
  std::string tree_file = full.substr(0, 2) + "\\treeinfo.hd";
  FILE* f = host_open_append(tree_file);
  if (!f) return;
  std::string line = "[";
  for (char c : std::string_view(full).substr(2))
    line += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  line += "]\r\n";
  bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  if (std::fclose(f) != 0) ok = false;
  if (!ok) host_remove(tree_file);  // a damaged tree file is rebuilt by the product
}

}  // namespace

bool zip_name_is_safe(std::string_view name) {
  if (name.empty()) return true;
  if (is_sep(name.front())) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !is_sep(name[end])) ++end;
    std::string_view part = name.substr(start, end - start);
    // Windows drops trailing dots and blanks, so "..." and ". ." are ".." there.
    int dots = 0;
    bool only_dots = true;
    for (char c : part) {
      if (c == ':' || c == '\0') return false;
      if (c == '.') ++dots;
      else if (c != ' ') only_dots = false;
    }
    if (only_dots && dots >= 2) return false;
    start = end + 1;
  }
  return true;
}

bool zip_make_dirs(std::string_view path) {
  size_t last = path.find_last_of("\\/");
  if (last == std::string_view::npos) return true;  // the current directory
  std::string_view dirs = path.substr(0, last);
  for (size_t i = 0; i <= dirs.size(); ++i) {
    if (i < dirs.size() && !is_sep(dirs[i])) continue;
    std::string_view prefix = dirs.substr(0, i);
    // The root, a bare drive and "X:\" exist or cannot be made.
    if (prefix.empty() || (prefix.size() == 2 && prefix[1] == ':')) continue;
    if (host_is_dir(prefix)) continue;
    if (!host_make_dir(prefix)) return false;
    record_in_tree_file(prefix);
  }
  return dirs.empty() || host_is_dir(dirs);
}
