// Making, removing and renaming directories: each change drops the drive's tree cache.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "dos.h"
#include "tree.h"

int tree_mkdir(const char* path, int naming) {
  int r = dos_mkdir(path ? path : "", naming);
  // Only a successful change drops the cache, for a failed one leaves the tree as it was.
  if (r == 0) tree_cache_drop(path);
  return r;
}

int tree_mkdir_copy(std::span<char> path, const char* source) {
  if (path.empty() || !source) return -DOS_E_FUNCTION;
  int r = dos_mkdir_copy(path.data(), static_cast<int>(path.size()), source);
  if (r == 0) tree_cache_drop(path.data());
  return r;
}

int tree_rmdir(const char* path) {
  int r = dos_rmdir(path ? path : "");
  if (r == 0) tree_cache_drop(path);
  return r;
}

int tree_rename(const char* source, std::span<char> target, int naming) {
  if (!source || target.empty()) return -1;
  // This rewrites the target in place, so the rename and the cache drop below both work with the
  // finished name.
  expand_wildcard_name(source, target);
  // Read before the rename, while the source name still exists; a negative result skips both cache
  // drops.
  int attr = dos_get_attr(source);
  if (dos_rename(source, std::string_view(target.data(), strnlen(target.data(), target.size())),
                 naming) != 0)
    return -1;
  if (attr >= 0 && (attr & DOS_A_DIR)) {
    tree_cache_drop(source);
    tree_cache_drop(target.data());
  }
  return 0;
}

// Builds the name from the last part of the source path, where a star copies up to the character
// that follows it in the pattern: README.TXT with *.BAK gives README.BAK.
void expand_wildcard_name(const char* source, std::span<char> target) {
  if (!source || target.empty()) return;
  const std::string_view pattern(target.data(), strnlen(target.data(), target.size()));
  // A length equal to the span's size means that no terminator was found.
  if (pattern.size() > 12 || pattern.size() == target.size() ||
      pattern.find_first_of("*?") == std::string_view::npos)
    return;
  std::string_view name(source);
  if (size_t cut = name.find_last_of("\\:"); cut != std::string_view::npos) name.remove_prefix(cut + 1);
  std::string out;
  size_t p = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '*') {
      const char stop = i + 1 < pattern.size() ? pattern[i + 1] : 0;
      while (p < name.size() && name[p] != stop) out += name[p++];
    } else if (c == '?') {
      if (p < name.size()) out += name[p++];
    } else {
      out += c;
      // A literal uses up a source character too, so later question marks stay aligned: A?C over
      // XYZ gives AYC.
      if (p < name.size()) ++p;
    }
  }
  out.resize(std::min({out.size(), size_t{12}, target.size() - 1}));
  std::memcpy(target.data(), out.c_str(), out.size() + 1);
}
