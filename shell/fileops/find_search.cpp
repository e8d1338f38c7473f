// The search behind Alt-F7: the walk, the name match and the hit lines.
#include <algorithm>
#include <cstring>
#include <new>

#include "cp866.h"
#include "fileops.h"
#include "host_text.h"
#include "match_wild.h"
#include "panels.h"
#include "walk.h"

namespace {

// Every entry; the stored bits are not wanted, only kinds, sizes and dates, and those only of
// the hits: the files of a directory are listed by name alone.
constexpr uint8_t kFindMask = DOS_A_DIR | DOS_A_HIDDEN | DOS_A_SYSTEM | DOS_FIND_SIZES;
constexpr uint8_t kListMask = kFindMask | DOS_FIND_NAMES;
constexpr size_t kPathColumn = 45;

struct Match {
  FindSearch& s;
  std::string prefix;  // the pattern and '*', for a pattern without wildcards
};

bool matches(const Match& m, const char* name) {
  if (match_wild(name, m.s.pattern.c_str()) == 1) return true;
  return !m.prefix.empty() && match_wild(name, m.prefix.c_str()) == 1;
}

FindHit hit_line(const char* dir, const DosFind& listed) {
  FindHit h;
  h.line = dir;
  if (h.line.empty() || h.line.back() != '\\') h.line += '\\';
  h.line += listed.name;
  h.path_len = h.line.size();
  // A file listed by name alone is looked at now; one that went meanwhile keeps its name.
  DosFind f = listed;
  if (!(f.attr & DOS_A_DIR) && dos_find_facts(f) != 0) f = listed;
  h.dir = f.attr & DOS_A_DIR;
  if (h.line.size() < kPathColumn) h.line.resize(kPathColumn, ' ');
  FileEntry e{};
  e.attr = f.attr;
  e.size = f.size64;
  std::memcpy(e.name, f.name, sizeof e.name);
  char size[10], date[9];
  size_field(e, false, size);
  date_field(f.date, panel_country, date);
  h.line += size;
  h.line += "     ";
  h.line += date;
  // The list names the entry as the user knows it, its host name where the short one is more
  // than another case of it.
  h.shown = cp866_to_utf8(h.line.substr(0, h.path_len - std::strlen(listed.name)));
  h.shown += dos_shown_name(h.line.substr(0, h.path_len), listed.name);
  const int cells = host_text_cells(h.shown);
  if (cells < static_cast<int>(kPathColumn)) h.shown.append(kPathColumn - static_cast<size_t>(cells), ' ');
  h.shown += cp866_to_utf8(h.line.substr(std::max(h.path_len, kPathColumn)));
  return h;
}

int visit(const char* dir, const DosFind& f, void* context) {
  Match& m = *static_cast<Match*>(context);
  FindSearch& s = m.s;
  if (s.stop) return 1;
  if (!(f.attr & DOS_A_VOLUME) && f.name[0] != '.' && matches(m, f.name)) {
    try {
      s.hits.push_back(hit_line(dir, f));
    } catch (const std::bad_alloc&) {
      s.stop = s.lost = true;
      return 1;
    }
    if (static_cast<int>(s.hits.size()) >= FIND_HITS_KEPT) s.stop = s.lost = true;
  }
  if (s.progress) s.progress(s, dir);
  return s.stop ? 1 : 0;
}

}  // namespace

int find_below(FindSearch& s, const char* root) {
  if (s.stop) return 0;
  Match m{s, std::strpbrk(s.pattern.c_str(), "*?") ? std::string() : s.pattern + "*"};
  return walk_entries(root, kListMask, visit, &m) < 0 ? -1 : 0;
}
