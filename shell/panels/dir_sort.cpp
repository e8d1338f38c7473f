// The order of a file table.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cp866.h"
#include "host_text.h"
#include "panels.h"
#include "panels_internal.h"
#include "settings.h"

namespace {

// Bytes compare as signed values, so code page 866's letters come before ASCII; the
// comparison ends at the first difference or at a zero byte.
int compare_chars(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    const int x = static_cast<signed char>(a[i]), y = static_cast<signed char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
  return 0;
}

int base_len(const FileEntry& e) { return std::min<int>(e.base_len, 9); }

int compare_base(const FileEntry& a, const FileEntry& b) {
  return compare_chars(a.name, b.name, std::max(base_len(a), base_len(b)));
}

// The three characters after the dot; zeros for a name without one.
int compare_ext(const FileEntry& a, const FileEntry& b) {
  return compare_chars(a.name + base_len(a) + 1, b.name + base_len(b) + 1, 3);
}

template <typename T>
int later_first(T a, T b) {
  return a == b ? 0 : a > b ? -1 : 1;
}

// Character by character, letters of either case alike (their simple upper case), then by
// code point: the same order in every locale.
int compare_folded(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    char32_t x = 0, y = 0;
    const int n = utf8_decode(a, x), m = utf8_decode(b, y);
    if (n <= 0) x = static_cast<uint8_t>(a[0]);
    if (m <= 0) y = static_cast<uint8_t>(b[0]);
    x = host_upper(x);
    y = host_upper(y);
    if (x != y) return x < y ? -1 : 1;
    a.remove_prefix(static_cast<size_t>(n > 0 ? n : 1));
    b.remove_prefix(static_cast<size_t>(m > 0 ? m : 1));
  }
  return a.empty() == b.empty() ? 0 : a.empty() ? -1 : 1;
}

// Ties of case go by the bytes.
int compare_host_names(std::string_view a, std::string_view b) {
  const int folded = compare_folded(a, b);
  return folded ? folded : a.compare(b) < 0 ? -1 : a.compare(b) > 0;
}

// The order by name when panels show host names: the groups of the order by 8.3 names, and
// inside them the host names.
void sort_by_host_names(Panel& p, bool sizes) {
  FileEntry* files = panel_files(p);
  const int n = panel_file_count(p);
  std::vector<std::pair<std::string, FileEntry>> rows;
  rows.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::string host = entry_host_name(p, files[i]);
    rows.emplace_back(host.empty() ? cp866_to_utf8(files[i].name) : std::move(host), files[i]);
  }
  std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
    // The groups (directories, "..", hidden) as the 8.3 order has them: that order says
    // "equal" within a group for an order that knows no names.
    if (const int g = compare_entries(a.second, b.second, SORT_UNSORTED, sizes)) return g < 0;
    return compare_host_names(a.first, b.first) < 0;
  });
  for (int i = 0; i < n; ++i) files[i] = rows[static_cast<size_t>(i)].second;
}

}  // namespace

int compare_entries(const FileEntry& a, const FileEntry& b, int sort_mode, bool subdir_sizes) {
  const bool ad = a.attr & DOS_A_DIR, bd = b.attr & DOS_A_DIR;
  if (ad != bd) return ad ? -1 : 1;
  // ".." stays on top even above hidden directories, which are common on this host.
  const bool adot = a.name[0] == '.', bdot = b.name[0] == '.';
  if (adot != bdot) return adot ? -1 : 1;
  const bool ah = a.attr & (DOS_A_HIDDEN | DOS_A_SYSTEM), bh = b.attr & (DOS_A_HIDDEN | DOS_A_SYSTEM);
  if (ah != bh) return ah ? -1 : 1;
  switch (sort_mode) {
    case SORT_NAME:
      if (int c = compare_base(a, b)) return c;
      return compare_ext(a, b);
    case SORT_EXTENSION: {
      const bool ax = a.flags & FE_HAS_EXT, bx = b.flags & FE_HAS_EXT;
      if (ax != bx) return ax ? -1 : 1;
      if (int c = compare_ext(a, b)) return c;
      return compare_base(a, b);
    }
    case SORT_TIME: {
      const uint32_t ta = static_cast<uint32_t>(a.date) << 16 | a.time;
      const uint32_t tb = static_cast<uint32_t>(b.date) << 16 | b.time;
      return later_first(ta, tb);
    }
    case SORT_SIZE:
      if (ad && !subdir_sizes) return 0;
      return later_first(a.size, b.size);
    default:
      return 0;
  }
}

void panel_sort(Panel& p) {
  if (p.sort_mode == SORT_UNSORTED) return;
  FileEntry* files = panel_files(p);
  if (!files) return;
  const int mode = p.sort_mode;
  const bool sizes = settings.options & OPT_SUBDIR_SIZES;
  if (mode == SORT_NAME && (settings.options & OPT_HOST_NAMES)) return sort_by_host_names(p, sizes);
  // Stable, so that entries the order calls equal keep the directory's order.
  std::stable_sort(files, files + panel_file_count(p), [&](const FileEntry& a, const FileEntry& b) {
    return compare_entries(a, b, mode, sizes) < 0;
  });
}

void panel_set_sort_mode(Panel& p, int mode) {
  p.sort_mode = static_cast<uint8_t>(std::clamp(mode, 0, static_cast<int>(SORT_UNSORTED)));
  p.flags |= PF_REDRAW;
  if (p.sort_mode == SORT_UNSORTED) {
    p.flags |= PF_REREAD;
  } else {
    panel_sort(p);
  }
  setup_auto_save();
}
