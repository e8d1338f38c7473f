// The order of a file table.
#include <algorithm>

#include "panels.h"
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
