// find first / find next over the name tables.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dos.h"
#include "dos_attrs.h"
#include "dos_errors.h"
#include "drives.h"
#include "search_dirs.h"
#include "short_names.h"

namespace {

// The order matters: dos_find_next moves on by adding one, so the values must stay consecutive,
// and PHASE_DONE must stay the largest because a phase at or above it ends the search.
enum : uint8_t { PHASE_LABEL, PHASE_DOT, PHASE_DOTDOT, PHASE_ENTRIES, PHASE_DONE };

// A name in the blank-padded 8+3 form the find services compare.
void padded_form(std::string_view name, char out[11]) {
  std::memset(out, ' ', 11);
  // Split at its first dot, "." would come out as eleven blanks and ".." as a lone dot in the
  // extension field, so both are copied as they stand.
  if (name == "." || name == "..") {
    std::memcpy(out, name.data(), name.size());
    return;
  }
  size_t dot = name.find('.');
  // Without a dot, find gives npos and the min takes the whole name as the base. "readme.txt"
  // becomes "README", two blanks, "TXT".
  std::string_view base = name.substr(0, std::min<size_t>(dot, name.size()));
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  for (size_t i = 0; i < base.size() && i < 8; ++i) out[i] = cp866_upper(base[i]);
  for (size_t i = 0; i < ext.size() && i < 3; ++i) out[8 + i] = cp866_upper(ext[i]);
}

// The pattern in the same form: '*' fills the rest of its field with '?'.
void pattern_form(std::string_view pat, char out[11]) {
  std::memset(out, ' ', 11);
  size_t dot = pat.find('.');
  std::string_view base = pat.substr(0, std::min<size_t>(dot, pat.size()));
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : pat.substr(dot + 1);
  auto fill = [](std::string_view part, char* field, size_t width) {
    for (size_t i = 0; i < width && i < part.size(); ++i) {
      // "A*.C" becomes 'A', seven '?', 'C' and two blanks; what follows a '*' in its field is
      // ignored. A pattern without a dot leaves the extension blank, so "*" finds only names that
      // have none.
      if (part[i] == '*') {
        std::fill(field + i, field + width, '?');
        return;
      }
      field[i] = cp866_upper(part[i]);
    }
  };
  fill(base, out, 8);
  fill(ext, out + 8, 3);
}

// A '?' also accepts the padding blank, so "A?" finds "A" as well as "AB".
bool form_match(const char pat[11], std::string_view name) {
  char form[11];
  padded_form(name, form);
  for (int i = 0; i < 11; ++i)
    if (pat[i] != '?' && pat[i] != form[i]) return false;
  return true;
}

// Ordinary files always pass; hidden, system and directory entries need their bits.
bool mask_passes(uint8_t attr, uint8_t mask) {
  // With a mask of 0 a hidden file leaves its bit standing and fails; with DOS_A_HIDDEN in the
  // mask the bit is cleared and it passes.
  return (attr & (DOS_A_HIDDEN | DOS_A_SYSTEM | DOS_A_DIR) & ~mask) == 0;
}

void fill(DosFind& f, const EntryFacts& e, std::string_view name) {
  f.attr = e.attr;
  f.host = e.host;
  f.date = e.date;
  f.time = e.time;
  f.size64 = e.size;
  // From 4 GiB up the 32-bit size stays at 0xFFFFFFFF, and size64 alone holds the real one.
  f.size = static_cast<uint32_t>(std::min<uint64_t>(e.size, 0xFFFFFFFFu));
  // Cleared first, so a short name keeps no tail of the one found before it. Twelve characters are
  // eight, a dot and three.
  std::memset(f.name, 0, sizeof f.name);
  std::memcpy(f.name, name.data(), std::min<size_t>(name.size(), 12));
}

NameTable* search_table(DosFind& f, int& result) {
  result = 0;
  if (NameTable* t = name_table_by_id(f.search_table)) return t;
  // Dropped from the cache since the search began: find the directory again.
  Resolved r;
  if ((result = resolve(f.search_dir, DOS_NAME_TYPED, r)) != 0) return nullptr;
  NameTable* t = drive_table(r.drive, r.host, result);
  // The new id lets later calls find the table by id again. search_next is not touched, so the
  // search goes on from the same position.
  if (t) f.search_table = t->id;
  return t;
}

int entries_next(DosFind& f, NameTable& t) {
  while (f.search_next < t.entries.size()) {
    // The position moves on before the entry is tested, so a skipped entry is not met again and
    // the one returned lies at search_next - 1, where dos_found_ref looks for it.
    const NameEntry& e = t.entries[f.search_next++];
    if (e.gone || !form_match(f.search_name, e.alias)) continue;
    EntryFacts facts;
    // When names are enough, a regular file is answered from the directory entry alone, without
    // entry_facts. Its attribute is archive, plus hidden for a leading dot. Other types go on
    // below, since their facts decide the attribute.
    if ((f.search_mask & DOS_FIND_NAMES) && e.type == DT_REG) {
      facts.attr = DOS_A_ARCHIVE | (e.host[0] == '.' ? DOS_A_HIDDEN : 0);
      if (!mask_passes(facts.attr, f.search_mask)) continue;
      fill(f, facts, e.alias);
      if (!(f.search_mask & DOS_FIND_SIZES)) names_remember(e.alias, e.host);
      return 0;
    }
    // An entry that vanished since the directory was read is passed over.
    std::string path = host_join(t.dir, e.host);
    const bool stored = !(f.search_mask & DOS_FIND_SIZES);
    if (entry_facts(path, e.host, t.dev, t.pseudo, facts, stored) != 0) continue;
    if (!mask_passes(facts.attr, f.search_mask)) continue;
    // A walk searches it next: its table takes the file system from these facts (and its
    // "." the facts themselves when they hold the stored bits).
    if ((facts.attr & DOS_A_DIR) && !(facts.host & DOS_HOST_DANGLING))
      name_table_hint(path, facts, stored);
    fill(f, facts, e.alias);
    // A walk for sizes shows no names to take elsewhere.
    if (stored) names_remember(e.alias, e.host);
    return 0;
  }
  // Later calls now end at once instead of going through the table again.
  f.search_phase = PHASE_DONE;
  return -DOS_E_NO_MORE_FILES;
}

// The facts "." gives for a directory: those kept with its table while the directory is
// unchanged, else asked (and kept when the table's stat is of the same inode).
// Without `stored` the stored bits are not read (and the facts not kept).
int own_facts(const std::string& dir, NameTable* t, EntryFacts& facts, bool stored) {
  if (t && t->self_holds()) {
    facts = t->self;
    return 0;
  }
  if (entry_facts(dir, "", 0, false, facts, stored) != 0) return -1;
  if (!stored) return 0;
  // Later calls get this copy for as long as self_holds() is true, so facts of another inode or
  // change time than the table's must not be kept here.
  if (t && same_inode(facts, t->dev, t->ino, t->ctime) && settled(facts)) t->self = facts;
  return 0;
}

// "." and "..": the directory itself and its parent, from the tables of the search (no path
// is resolved: a walk asks for them in every directory).
int dot_entry(DosFind& f, std::string_view name) {
  int e;
  NameTable* t = search_table(f, e);
  // No error leaves this function as such: dos_find_next takes any non-zero result as "no such
  // entry" and goes on with the next phase.
  if (!t) return -1;
  EntryFacts facts;
  const bool stored = !(f.search_mask & DOS_FIND_SIZES);
  if (name == ".") {
    if (own_facts(t->dir, t, facts, stored) != 0) return -1;
  } else {
    const size_t cut = t->dir.rfind('/');
    if (cut == std::string::npos) return -1;
    // "/srv/data" is cut at 4 and gives "/srv"; "/srv" is cut at 0, where one character is kept so
    // that the parent is "/" and not an empty path.
    std::string parent = t->dir.substr(0, cut == 0 ? 1 : cut);
    if (own_facts(parent, name_table_cached(parent), facts, stored) != 0) return -1;
  }
  fill(f, facts, name);
  return 0;
}

int label_entry(DosFind& f, const DriveInfo& d) {
  if (d.label.empty()) return -1;
  // The label takes the shape of a file name so that the pattern can be matched against it:
  // "BACKUPDISK" becomes "BACKUPDI.SK".
  std::string name = d.label.substr(0, 8);
  if (d.label.size() > 8) name += "." + d.label.substr(8);
  EntryFacts facts;
  if (entry_facts(d.root, "", 0, false, facts) != 0) return -1;
  // Date and time remain those of the drive's root directory; the rest of its facts do not apply
  // to a label.
  facts.attr = DOS_A_VOLUME;
  facts.host = 0;
  facts.size = 0;
  fill(f, facts, name);
  return 0;
}

int start_search(DosFind& f, std::string_view name, const NameTable& t, bool entries_only) {
  pattern_form(name, f.search_name);
  f.search_table = t.id;
  // Starting at PHASE_ENTRIES leaves out the label, "." and "..".
  f.search_phase = entries_only ? PHASE_ENTRIES : PHASE_LABEL;
  return dos_find_next(f);
}

int find_first(std::string_view pattern, uint8_t mask, DosFind& f, bool entries_only,
               const DosFoundRef* below = nullptr) {
  // Clearing also sets search_next to 0 and ends search_dir with zeros, so a used DosFind can be
  // passed in again.
  std::memset(&f, 0, sizeof f);
  f.search_phase = PHASE_DONE;  // a failed search finds nothing more either
  std::string_view dir, name;
  split_last(pattern, dir, name);
  // A pattern that ends in a separator, such as "C:\DOS\", has no name to look for.
  if (name.empty()) return -DOS_E_PATH_NOT_FOUND;
  f.search_mask = mask;
  const bool wild = name.find_first_of("*?") != std::string_view::npos;
  if (wild) {
    // Both shortcuts spare resolving the directory: first the entry the caller's walk stands on,
    // then the directories searched before. If neither gives a table, the full path below is
    // taken.
    NameTable* t = below && below->table ? search_dir_below(dir, below->table, below->index) : nullptr;
    if (t || (t = search_dir_quick(dir))) {
      std::memcpy(f.search_dir, dir.data(), dir.size());
      return start_search(f, name, *t, entries_only);
    }
  }
  Resolved rd;
  if (int e = resolve(dir, DOS_NAME_TYPED, rd)) return e;
  // resolve also succeeds for a last name that is not there, so existence has to be tested apart
  // from its error.
  if (!rd.exists || rd.cache) return -DOS_E_PATH_NOT_FOUND;

  if (!wild) {
    // One name: looked up like any path, so a host name finds its entry too.
    Resolved r;
    if (int e = resolve(pattern, DOS_NAME_TYPED, r)) return e;
    if (!r.exists || r.root || mask == DOS_A_VOLUME) return -DOS_E_FILE_NOT_FOUND;
    EntryFacts facts;
    struct stat st;
    dev_t dev = stat(r.dir_host.c_str(), &st) == 0 ? st.st_dev : 0;
    if (int e = dos_guarded(r.drive, false, [&] {
          return entry_facts(r.host, r.leaf_host, dev, pseudo_fs(r.dir_host), facts);
        }))
      return e;
    if (!mask_passes(facts.attr, mask)) return -DOS_E_FILE_NOT_FOUND;
    std::string_view leaf = std::string_view(r.dos).substr(r.dos.rfind('\\') + 1);
    fill(f, facts, leaf);
    if (!r.cache) names_remember(leaf, r.leaf_host);
    // search_phase is still PHASE_DONE, so a find next after a single name reports no more files.
    return 0;
  }

  std::memcpy(f.search_dir, rd.dos.data(), std::min<size_t>(rd.dos.size(), DOS_PATH_MAX));
  int e;
  NameTable* t = drive_table(rd.drive, rd.host, e);
  if (!t) return e;
  search_dir_remember(f.search_dir, t->id);
  return start_search(f, name, *t, entries_only);
}

}  // namespace

int dos_find_first(std::string_view pattern, uint8_t mask, DosFind& f) {
  return find_first(pattern, mask, f, false);
}

int dos_find_entries(std::string_view pattern, uint8_t mask, DosFind& f) {
  return find_first(pattern, mask, f, true);
}

int dos_find_entries_below(const DosFoundRef& dir, std::string_view pattern, uint8_t mask,
                           DosFind& f) {
  return find_first(pattern, mask, f, true, &dir);
}

int dos_find_next(DosFind& f) {
  // The caller holds the structure between calls; ending the text here keeps strlen inside
  // search_dir. A root such as "C:\" is three characters long.
  f.search_dir[DOS_PATH_MAX] = 0;
  const bool root = std::strlen(f.search_dir) == 3;
  for (;;) {
    const uint8_t phase = f.search_phase;
    if (phase >= PHASE_DONE) return -DOS_E_NO_MORE_FILES;
    if (phase == PHASE_ENTRIES) {
      int e;
      NameTable* t = search_table(f, e);
      if (!t) {
        f.search_phase = PHASE_DONE;
        return e;
      }
      return entries_next(f, *t);
    }
    // Moved on before the entry is tried, so "continue" reaches the next phase and a later call
    // does not give the same entry twice.
    f.search_phase = phase + 1;
    if (phase == PHASE_LABEL) {
      if (!(f.search_mask & DOS_A_VOLUME) || !root) continue;
      // A mask of the label bit alone ends the search here, whether the label matches or not.
      if (f.search_mask == DOS_A_VOLUME) f.search_phase = PHASE_DONE;
      DriveInfo* d = drive_info(f.search_dir[0] - 'A');
      if (d && label_entry(f, *d) == 0 && form_match(f.search_name, f.name)) return 0;
      continue;
    }
    const char* dot = phase == PHASE_DOT ? "." : "..";
    if (!root && (f.search_mask & DOS_A_DIR) && form_match(f.search_name, dot) &&
        dot_entry(f, dot) == 0)
      return 0;
  }
}

DosFoundRef dos_found_ref(const DosFind& f) {
  // After ".." the phase already stands at PHASE_ENTRIES while search_next is still 0, hence the
  // second test. The label, the dots and a finished search have no place in a table.
  if (f.search_phase != PHASE_ENTRIES || f.search_next == 0) return {};
  return {f.search_table, f.search_next - 1};
}

int dos_find_facts(DosFind& f) {
  const DosFoundRef ref = dos_found_ref(f);
  // Unlike search_table, this does not read a dropped table again: the index is only good for the
  // table it was taken from, so the answer is file not found.
  NameTable* t = ref.table ? name_table_by_id(ref.table) : nullptr;
  if (!t || ref.index >= t->entries.size()) return -DOS_E_FILE_NOT_FOUND;
  const NameEntry& e = t->entries[ref.index];
  EntryFacts facts;
  const bool stored = !(f.search_mask & DOS_FIND_SIZES);
  if (e.gone || entry_facts(host_join(t->dir, e.host), e.host, t->dev, t->pseudo, facts, stored) != 0)
    return -DOS_E_FILE_NOT_FOUND;
  fill(f, facts, e.alias);
  return 0;
}

bool dos_walk_may_enter(const DosFind& f) {
  // A link could lead a walk back to a directory above it and so round without end; the flags come
  // from the entry last found.
  return (f.attr & DOS_A_DIR) &&
         !(f.host & (DOS_HOST_LINK | DOS_HOST_MOUNT | DOS_HOST_PSEUDO | DOS_HOST_DANGLING));
}

int dos_host_flags(std::string_view path) {
  Resolved r;
  if (int e = resolve(path, DOS_NAME_KNOWN, r)) return e;
  if (!r.exists) return -DOS_E_FILE_NOT_FOUND;
  // A drive's root is not looked at as an entry of a parent directory, so the pseudo flag is the
  // only one it can get.
  if (r.root) return pseudo_fs(r.host) ? DOS_HOST_PSEUDO : 0;
  struct stat st;
  dev_t dev = stat(r.dir_host.c_str(), &st) == 0 ? st.st_dev : 0;
  EntryFacts facts;
  if (int e = dos_guarded(r.drive, false, [&] {
        return entry_facts(r.host, r.leaf_host, dev, pseudo_fs(r.dir_host), facts);
      }))
    return e;
  return facts.host;
}

bool dos_host_runnable(std::string_view path) {
  Resolved r;
  if (resolve(path, DOS_NAME_KNOWN, r) != 0 || !r.exists || r.root || r.cache) return false;
  // Non-blocking: a FIFO in the file's place cannot hang the look.
  const int fd = open(r.host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  char head[4] = {};
  // Type and mode are read from the open descriptor, so they belong to the same file as the bytes.
  // A file of two bytes leaves the rest of head at zero and can pass only as "#!".
  const bool runnable = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) &&
                        read(fd, head, sizeof head) >= 2 &&
                        (std::memcmp(head, "#!", 2) == 0 ||
                         std::memcmp(head, "\x7f" "ELF", 4) == 0);
  close(fd);
  return runnable;
}
