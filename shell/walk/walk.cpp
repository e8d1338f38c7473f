// The directory walker, and the progress line that long walks show.
#include <array>
#include <cstring>
#include <vector>

#include "ask.h"
#include "dos.h"
#include "walk.h"
#include "pc.h"

namespace {

constexpr uint8_t kEntered = DOS_HOST_LINK | DOS_HOST_DANGLING | DOS_HOST_MOUNT | DOS_HOST_PSEUDO;
// A walk wants only the kinds of entries: files by name alone, no stored bits.
constexpr uint8_t kDirMask =
    DOS_A_DIR | DOS_A_HIDDEN | DOS_A_SYSTEM | DOS_FIND_NAMES | DOS_FIND_SIZES;
constexpr size_t kPathBuf = 80;

struct Walk {
  WalkVisitor visit;  // per directory, or
  EntryVisitor entry;  // per entry
  void* context;
  bool one_level;
  uint8_t mask;
};

// Builds dir + '\' (unless present) + name; false when it would pass `limit` characters.
bool join(const char* dir, const char* name, char (&out)[kPathBuf], size_t limit = DOS_PATH_MAX) {
  size_t n = std::strlen(dir), m = std::strlen(name);
  bool sep = n > 0 && dir[n - 1] == '\\';
  size_t total = n + (sep ? 0 : 1) + m;
  if (total > limit) return false;
  std::memcpy(out, dir, n);
  if (!sep) out[n++] = '\\';
  std::memcpy(out + n, name, m + 1);
  return true;
}

// The entries of `dir`: entered through the entry its parent's listing gave (`ref`) when there
// is one, so that the parent is not asked about again for each of its subdirectories.
int list_dir(const char* pattern, const DosFoundRef& ref, const Walk& w, DosFind& f) {
  return ref.table ? dos_find_entries_below(ref, pattern, w.mask, f)
                   : dos_find_entries(pattern, w.mask, f);
}

// Each level keeps its own find record: the services keep one search's place however many
// others run meanwhile, so nothing has to be read again after a subdirectory.
void walk_below(const char* dir, const Walk& w, const DosFoundRef& ref = {}) {
  char pattern[kPathBuf];
  if (!join(dir, "*.*", pattern, kPathBuf - 1)) return;  // a pattern, not a path
  DosFind f;
  for (int r = list_dir(pattern, ref, w, f); r == 0; r = dos_find_next(f)) {
    if (f.name[0] == '.' || !dos_walk_may_enter(f)) continue;
    char sub[kPathBuf];
    if (!join(dir, f.name, sub)) continue;
    const DosFoundRef found = dos_found_ref(f);
    if (w.one_level) {
      w.visit(sub, w.context);
    } else if (w.visit(sub, w.context) == 0) {
      walk_below(sub, w, found);
    }
  }
}

// Lists `dir` once, visiting each entry, then goes into its subdirectories in the order in
// which they were listed. False when the visitor ended the walk.
bool list_then_enter(const char* dir, const Walk& w, const DosFoundRef& ref = {}) {
  char pattern[kPathBuf];
  if (!join(dir, "*.*", pattern, kPathBuf - 1)) return true;  // a pattern, not a path
  struct Sub {
    std::array<char, sizeof DosFind::name> name;
    DosFoundRef ref;
  };
  std::vector<Sub> subs;
  DosFind f;
  for (int r = list_dir(pattern, ref, w, f); r == 0; r = dos_find_next(f)) {
    if (f.name[0] == '.') continue;
    // The ref first: a visitor may search elsewhere meanwhile.
    const DosFoundRef found = dos_found_ref(f);
    if (w.entry(dir, f, w.context) != 0) return false;
    if (dos_walk_may_enter(f)) {
      subs.push_back({{}, found});
      std::memcpy(subs.back().name.data(), f.name, sizeof f.name);
    }
  }
  for (const Sub& s : subs) {
    char sub[kPathBuf];
    if (join(dir, s.name.data(), sub) && !list_then_enter(sub, w, s.ref)) return false;
  }
  return true;
}

bool may_start(const char* start) {
  if (!start || std::strlen(start) > static_cast<size_t>(DOS_PATH_MAX)) return false;
  int host = dos_host_flags(start);
  return host >= 0 && !(host & kEntered);
}

}  // namespace

int walk_tree(const char* start, WalkVisitor visit, void* context, bool one_level) {
  if (!visit || !may_start(start)) return -1;
  Walk w{visit, nullptr, context, one_level, kDirMask};
  if (visit(start, context) == 0) walk_below(start, w);
  return 0;
}

int walk_entries(const char* start, uint8_t mask, EntryVisitor visit, void* context) {
  if (!visit || !may_start(start)) return -1;
  return list_then_enter(start, Walk{nullptr, visit, context, false, mask}) ? 0 : 1;
}

bool progress_due() {
  static uint64_t shown = 0;
  const uint64_t now = pc_millis();
  if (now - shown < 100 && now >= shown) return false;
  shown = now;
  return true;
}

void status_progress(const char* text) {
  status_window(STATUS_SHOW, text);
  if (progress_due()) pc_flush();
}
