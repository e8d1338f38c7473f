/*
 * Maps drive letters onto host directories and translates paths in both directions. The drives,
 * the current letter and the current directory of each drive are shared state; drives_init fills
 * them and has to run before a path can be resolved. A DOS path goes through resolve, which walks
 * its names through one name table per directory and returns the host and DOS forms together;
 * changing directory and the path queries build on that. A host path goes the other way: the drive
 * with the longest matching root is chosen, and the short name of each part is looked up below it.
 */
#include "drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "cp866.h"
#include "dos.h"
#include "dos_errors.h"
#include "host_dirs.h"
#include "search_dirs.h"
#include "short_names.h"

namespace {

// Index 0 is A, and an empty slot is a letter not in use. drive_info tests the slot; code that
// indexes the array directly relies on the slot being filled.
std::array<std::optional<DriveInfo>, 26> g_drives;
int g_current = 2;

constexpr size_t kMaxInput = 512;  // longer texts cannot be paths of 64 characters

std::string normalize(std::string_view path) {
  std::vector<std::string_view> parts;
  for (std::string_view p : split_text(path, '/')) {
    if (p == "..") {
      // Works on the text alone, without following links, and drops a ".." at the top:
      // "/../a/./b/.." gives "/a".
      if (!parts.empty()) parts.pop_back();
    } else if (!p.empty() && p != ".") {
      parts.push_back(p);
    }
  }
  std::string out;
  for (auto p : parts) (out += '/') += p;
  return out.empty() ? "/" : out;
}

std::string canonical_host(std::string_view path) {
  std::string s(path);
  char buf[PATH_MAX];
  // realpath fails for a path that does not exist, so a root may be mapped before its directory is
  // there; it is then only tidied as text.
  if (realpath(s.c_str(), buf)) return buf;
  return normalize(s);
}

// The part of host below root ("" when equal), or nullopt when root is not a prefix.
std::optional<std::string> below(const std::string& root, const std::string& host) {
  // "/" already ends in the separator that the test further down expects after the root, so it
  // needs its own case.
  if (root == "/") return host.size() > 1 ? host.substr(1) : std::string();
  if (host.compare(0, root.size(), root) != 0) return std::nullopt;
  if (host.size() == root.size()) return std::string();
  // Keeps "/srv/data2" from counting as below "/srv/data".
  if (host[root.size()] != '/') return std::nullopt;
  return host.substr(root.size() + 1);
}

bool is_sep(char c) { return c == '\\' || c == '/'; }

// Characters no name may hold (besides those below 32).
bool bad_name_char(char c) {
  return static_cast<uint8_t>(c) < 32 || std::strchr("\"*:<>?|", c) != nullptr;
}

bool valid_component(std::string_view c) {
  if (c.size() > 255) return false;
  if (c.find_first_not_of('.') == std::string_view::npos) return false;  // "...": no name
  for (char ch : c)
    if (bad_name_char(ch)) return false;
  return true;
}

int map_path_error(int err) {
  // A missing part means a missing directory for the callers that pass this on, so it is reported
  // as path not found, not file not found.
  return err == ENOENT || err == ENOTDIR ? DOS_E_PATH_NOT_FOUND : dos_error_number(err);
}

// One name on the way down from a drive's root, in both forms. A vector of steps is a place on the
// drive, and an empty one is the root.
struct Step {
  std::string host, dos;
};

std::string host_of(const DriveInfo& d, const std::vector<Step>& steps) {
  std::string h = d.root;
  for (auto& s : steps) h = host_join(h, s.host);
  return h;
}

std::string dos_of(int drive, const std::vector<Step>& steps) {
  std::string out = {static_cast<char>('A' + drive), ':'};
  for (auto& s : steps) (out += '\\') += s.dos;
  // Only the root ends in a backslash. "C:\" and "C:\A\B" therefore both give the path below the
  // root with substr(3), which the users of cwd_dos count on.
  if (steps.empty()) out += '\\';
  return out;
}

// The DOS path of a host path below a drive's root, or a negative error.
int dos_path_below(int drive, const std::string& rel, std::string& out) {
  std::vector<Step> steps;
  std::string dir = g_drives[drive]->root;
  for (std::string_view name : split_text(rel, '/')) {
    int r;
    NameTable* t = drive_table(drive, dir, r);
    if (!t) return r;
    // Short names exist only in the tables, so each directory on the way is read, and a part that
    // is not there has no DOS path. An empty rel takes no steps and gives the root.
    const NameEntry* e = t->find_host(name);
    if (!e) return -DOS_E_PATH_NOT_FOUND;
    steps.push_back({std::string(name), e->alias});
    dir = host_join(dir, name);
  }
  out = dos_of(drive, steps);
  return static_cast<int>(out.size()) > DOS_PATH_MAX ? -DOS_E_PATH_TOO_LONG : 0;
}

// The drive whose root is the longest prefix of a host path, and the path below it; -1 when
// no root is a prefix.
int drive_of_host(const std::string& host, std::string& rel) {
  int best = -1;
  for (int d = 0; d < 26; ++d) {
    if (!g_drives[d]) continue;
    auto b = below(g_drives[d]->root, host);
    // With C at "/" and H at "/srv", "/srv/a" goes to H with "a" below it. Of two equal roots the
    // lower letter wins, because only a longer one replaces it.
    if (b && (best < 0 || g_drives[d]->root.size() > g_drives[best]->root.size())) {
      best = d;
      rel = *b;
    }
  }
  return best;
}

dev_t parent_dev(const std::string& root) {
  struct stat st;
  const size_t cut = root.rfind('/');
  const std::string parent = root.substr(0, cut == 0 ? 1 : cut);
  return stat(parent.c_str(), &st) == 0 ? st.st_dev : 0;
}

// The root's file system, and whether the root is a mount point.
void take_root(DriveInfo& d) {
  struct stat st;
  if (stat(d.root.c_str(), &st) != 0) return;
  d.root_dev = st.st_dev;
  // A mount point lies on another device than its parent directory. "/" has no parent to compare
  // with and does not count as one.
  d.mount = d.root != "/" && st.st_dev != parent_dev(d.root);
}

// False when the table just read is of a root whose file system went away. A new file system
// mounted there is the drive's new disk.
bool root_in_place(int drive, const NameTable& t) {
  DriveInfo& d = *g_drives[drive];
  // Only the table of the root itself is judged; directories further down pass.
  if (t.dir != d.root || t.dev == d.root_dev) return true;
  if (dos_drive_gone(drive)) return false;
  d.root_dev = t.dev;
  return true;
}

int first_free_letter() {
  // Begins at C, so A and B are not handed out unasked.
  for (int d = 2; d < 26; ++d)
    if (!g_drives[d]) return d;
  return -1;
}

// Makes a host directory the current one: on the drive whose root is its longest prefix;
// when none is, or the DOS path would be too long, the next free letter is mapped to the
// directory itself. Returns the drive, -1 when every letter is taken and none holds it.
int settle_current(const std::string& here) {
  std::string rel, dos;
  int best = drive_of_host(here, rel);
  if (best >= 0 && dos_path_below(best, rel, dos) != 0) best = -1;
  if (best >= 0) {
    g_current = best;
    // cwd and cwd_dos name the same directory in host and short names and must change together,
    // since resolve pairs their parts one by one.
    g_drives[best]->cwd = rel;
    g_drives[best]->cwd_dos = dos.substr(3);
    return best;
  }
  int f = first_free_letter();
  if (f >= 0) {
    g_drives[f] = DriveInfo{here, "", "", ""};
    take_root(*g_drives[f]);
    g_current = f;
    return f;
  }
  // No letter is free, so the current directories stay as they are; all that is left is to make
  // g_current name a drive in use.
  if (!g_drives[g_current])
    for (int d = 0; d < 26; ++d)
      if (g_drives[d]) {
        g_current = d;
        break;
      }
  return -1;
}

}  // namespace

DriveInfo* drive_info(int drive) {
  if (drive < 0 || drive >= 26 || !g_drives[drive]) return nullptr;
  // Points into g_drives, so changes made through it are seen everywhere; drives_init resets the
  // slots and ends its use.
  return &*g_drives[drive];
}

std::string host_join(const std::string& dir, std::string_view name) {
  std::string out = dir;
  // "/" and "usr" give "/usr", not "//usr".
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

bool is_drive_root(const std::string& host) {
  for (auto& d : g_drives)
    if (d && d->root == host) return true;
  return false;
}

std::string tree_cache_dir() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // A relative value counts as not set, for this variable and for HOME.
  if (xdg && xdg[0] == '/') return host_join(xdg, "qx");
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return host_join(host_join(home, ".cache"), "qx");
  // Never a shared directory that anyone could have made first: no cache at all.
  return "";
}

bool cache_dir_usable(const std::string& dir) {
  struct stat st;
  // lstat keeps a link from passing as the directory. It must belong to the effective user, and
  // 022 refuses one that the group or others may write to.
  return !dir.empty() && lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == geteuid() && !(st.st_mode & 022);
}

std::string tree_cache_file(int drive) {
  const std::string dir = tree_cache_dir();
  if (dir.empty()) return "";
  // The drive must be in use; the slot is not tested here.
  const std::string& root = g_drives[drive]->root;
  std::string tag;
  for (char c : root.substr(1))
    tag += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.') ? c : '_';
  if (tag.empty()) tag = "root";
  // Keeps the file name short, and the end of the path is what remains.
  if (tag.size() > 48) tag.erase(0, tag.size() - 48);
  uint32_t h = 2166136261u;
  // Different roots can share a tag: "/a/b" and "/a_b" both give "a_b". The hash of the whole root
  // keeps their files apart; changing it would leave existing cache files unfound.
  for (unsigned char c : root) h = (h ^ c) * 16777619u;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", h);
  return host_join(dir, "treeinfo-" + tag + "-" + hex + ".qxd");
}

void split_last(std::string_view path, std::string_view& dir, std::string_view& name) {
  // "C:FILE" splits into "C:" and "FILE", "C:\FILE" into "C:\" and "FILE", "C:\A\B" into "C:\A"
  // and "B". The drive prefix always stays with the directory.
  size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string_view::npos || cut < start) {
    dir = path.substr(0, start);
    name = path.substr(start);
  } else {
    dir = path.substr(0, cut == start ? cut + 1 : cut);  // keep the root's backslash
    name = path.substr(cut + 1);
  }
}

namespace {

// Directories resolved lately: a path in one of them resolves only its last name, once the
// directory itself is checked against the host (many files of one directory cost a stat each,
// not one per directory from the root).
struct DirMemo {
  std::string key;  // the drive letter and the names in capitals: "C\\MANY\\SUB"
  std::string host, dos;  // the directory's host and DOS paths
};
// Filled in turn: g_memo_next only counts up, and its remainder picks the slot, so the oldest is
// overwritten. An empty key marks a free slot, and resolve does not search for one.
std::array<DirMemo, 8> g_memo;
size_t g_memo_next = 0;

// The key of an absolute path's directory, or "" when the path is not a plain one.
std::string memo_key(int drive, std::string_view path, const std::vector<std::string_view>& comps) {
  // A relative path depends on the current directory, and a file in the root has no directories on
  // the way to save. "." and ".." are refused below because the key is plain text and would not
  // name the directory reached.
  if (path.empty() || !is_sep(path[0]) || comps.size() < 2) return {};
  std::string key(1, static_cast<char>('A' + drive));
  for (size_t i = 0; i + 1 < comps.size(); ++i) {
    if (comps[i] == "." || comps[i] == ".." || !valid_component(comps[i])) return {};
    (key += '\\') += cp866_upper(comps[i]);
  }
  return key;
}

// The last name of a path, in the directory whose table is t: the entry it names, or the host
// and short names a new entry of that name would take.
int leaf_step(const NameTable& t, std::string_view comp, int naming, const NameWish* wish,
              Resolved& r, Step& out) {
  if (!valid_component(comp)) return -DOS_E_FILE_NOT_FOUND;
  const std::string upper = cp866_upper(comp);
  // The wish counts only when the typed name is its alias, capitals aside. The entry is then
  // looked up by the wished host name, not by the short one.
  const bool wished = wish && naming == DOS_NAME_KNOWN && upper == cp866_upper(wish->alias);
  const NameEntry* e = wished ? t.find_host(wish->host) : t.find_alias(upper);
  std::string as_host = wished ? std::string(wish->host) : cp866_to_utf8(comp);
  // The short name is tried first, so when a name is the alias of one entry and the host name of
  // another, the alias wins.
  if (!e && !wished) e = t.find_host(as_host);
  if (e) {
    out = {std::string(e->host), e->alias};
    r.exists = true;
    r.type = e->type;
    return 0;
  }
  // A new name: the host name seen under it elsewhere, unless typed or already taken here.
  std::string host = std::move(as_host);
  if (naming != DOS_NAME_TYPED && !wished) {
    const std::string* known = names_recall(upper);
    if (known && !t.find_host(*known)) host = *known;
  }
  // A name within 255 bytes in code page 866 can pass that length in UTF-8, where its letters take
  // two bytes and its box characters three.
  if (host.size() > 255) return -DOS_E_PATH_NOT_FOUND;
  std::string alias = short_name_direct(host);
  // Only a proposal, since the entry does not exist yet; entry_dos_path reads the one the table
  // really holds.
  if (alias.empty()) alias = short_name_alias(host, 0);
  out = {std::move(host), std::move(alias)};
  return 0;
}

bool plain_name(std::string_view comp) { return comp != "." && comp != ".."; }

}  // namespace

// Needed whenever drives are mapped anew: the keys hold the letter and not the root, so an old
// entry would lead into the old directory.
void resolve_forget_dirs() {
  for (DirMemo& m : g_memo) m = DirMemo{};
}

int resolve(std::string_view path, int naming, Resolved& r, const NameWish* wish) {
  // Comes before any table is fetched, so trimming here does not take away one that is in use
  // further down.
  name_tables_trim();
  // A last name that does not exist is no error: the result is 0 with exists false and the names a
  // new entry would get, so callers can create it. Only a missing directory on the way fails.
  r = Resolved();
  if (path.size() > kMaxInput) return -DOS_E_PATH_TOO_LONG;
  int drive = g_current;
  if (path.size() >= 2 && path[1] == ':') {
    char l = cp866_upper(path[0]);
    if (l < 'A' || l > 'Z') return -DOS_E_INVALID_DRIVE;
    drive = l - 'A';
    path.remove_prefix(2);
  }
  DriveInfo* d = drive_info(drive);
  if (!d) return -DOS_E_INVALID_DRIVE;
  r.drive = drive;

  std::vector<Step> steps;
  if (path.empty() || !is_sep(path[0])) {
    // Relative: start in the drive's current directory.
    auto host = split_text(d->cwd, '/');
    auto dos = split_text(d->cwd_dos, '\\');
    for (size_t i = 0; i < host.size() && i < dos.size(); ++i)
      steps.push_back({std::string(host[i]), std::string(dos[i])});
  }
  std::vector<std::string_view> comps;
  for (size_t i = 0; i < path.size();) {
    size_t j = i;
    while (j < path.size() && !is_sep(path[j])) ++j;
    // Repeated separators leave no empty names.
    if (j > i) comps.push_back(path.substr(i, j - i));
    i = j + 1;
  }

  const std::string key = memo_key(drive, path, comps);
  if (!key.empty() && plain_name(comps.back()))
    for (DirMemo& m : g_memo) {
      if (m.key != key) continue;
      // A remembered directory, checked against the host: only its last name is looked up.
      int res;
      NameTable* t = drive_table(drive, m.host, res);
      if (!t) {
        // The directory cannot be read any more. The slot is freed, and the full walk below finds
        // out which part is missing and which error to give.
        m = DirMemo{};
        break;
      }
      Step leaf;
      if (int e = leaf_step(*t, comps.back(), naming, wish, r, leaf)) return e;
      r.dos = m.dos + '\\' + leaf.dos;
      if (static_cast<int>(r.dos.size()) > DOS_PATH_MAX) return -DOS_E_PATH_TOO_LONG;
      r.host = host_join(m.host, leaf.host);
      r.dir_host = m.host;
      r.leaf_host = std::move(leaf.host);
      return 0;
    }
  for (size_t c = 0; c < comps.size(); ++c) {
    const bool last = c + 1 == comps.size();
    std::string_view comp = comps[c];
    if (comp == ".") {
      if (last) r.exists = true;
      continue;
    }
    if (comp == "..") {
      // Going above the root is an error here, while normalize lets it pass for host paths.
      if (steps.empty()) return -DOS_E_PATH_NOT_FOUND;
      steps.pop_back();
      if (last) r.exists = true;
      continue;
    }
    if (!valid_component(comp)) return last ? -DOS_E_FILE_NOT_FOUND : -DOS_E_PATH_NOT_FOUND;
    // In the root of every drive this name stands for the drive's file in the user's cache
    // directory, so the root on the host is not asked for it.
    if (last && steps.empty() && cp866_upper(comp) == "TREEINFO.QXD") {
      r.cache = true;
      r.host = tree_cache_file(drive);
      r.dir_host = tree_cache_dir();
      // Without a cache directory the host path is empty, and substr beyond its end would throw.
      r.leaf_host = r.host.empty() ? "" : r.host.substr(r.dir_host.size() + 1);
      r.dos = dos_of(drive, {{r.leaf_host, "TREEINFO.QXD"}});
      struct stat st;
      r.exists = cache_dir_usable(r.dir_host) && lstat(r.host.c_str(), &st) == 0;
      return 0;
    }
    int res;
    NameTable* t = drive_table(drive, host_of(*d, steps), res);
    if (!t) return res;
    if (last) {
      Step leaf;
      if (int e = leaf_step(*t, comp, naming, wish, r, leaf)) return e;
      steps.push_back(std::move(leaf));
      continue;
    }
    // A directory on the way has to exist, so unlike leaf_step no new name is made up for it.
    const NameEntry* e = t->find_alias(cp866_upper(comp));
    if (!e) e = t->find_host(cp866_to_utf8(comp));
    if (!e) return -DOS_E_PATH_NOT_FOUND;
    steps.push_back({std::string(e->host), e->alias});
  }

  // The key names the directory of the last name. If that is "." or "..", there are fewer steps
  // than names and the walk ended elsewhere, so nothing is kept. Worked out now because the last
  // step is removed below.
  const bool remember = !key.empty() && steps.size() == comps.size();
  r.root = steps.empty();
  // A drive alone ("C:") names its current directory.
  if (r.root || comps.empty()) r.exists = true;
  r.host = host_of(*d, steps);
  r.dos = dos_of(drive, steps);
  if (static_cast<int>(r.dos.size()) > DOS_PATH_MAX) return -DOS_E_PATH_TOO_LONG;
  if (!r.root) {
    r.leaf_host = steps.back().host;
    steps.pop_back();
  }
  r.dir_host = host_of(*d, steps);
  if (remember) {
    DirMemo& m = g_memo[g_memo_next++ % g_memo.size()];
    m.key = key;
    m.host = r.dir_host;
    // The last name is cut off: "C:\A\B.TXT" leaves "C:\A", to which a later hit adds its own.
    m.dos = r.dos.substr(0, r.dos.rfind('\\'));
  }
  return 0;
}

std::string entry_dos_path(const Resolved& r) {
  if (r.root || r.cache) return r.dos;
  // Only the cache is asked. When the table or the entry is not in it, the path that resolve made
  // is returned unchanged.
  const NameTable* t = name_table_cached(r.dir_host);
  const NameEntry* e = t ? t->find_host(r.leaf_host) : nullptr;
  if (!e) return r.dos;
  return r.dos.substr(0, r.dos.rfind('\\') + 1) + e->alias;
}

std::string last_dos_name(const Resolved& r) {
  return r.root ? std::string() : r.dos.substr(r.dos.rfind('\\') + 1);
}

int copy_text(std::string_view s, char* out, int size) {
  // The ending zero needs its place: five characters need a size of 6. When it does not fit,
  // nothing is written.
  if (!out || size <= static_cast<int>(s.size())) return -DOS_E_FUNCTION;
  std::memcpy(out, s.data(), s.size());
  out[s.size()] = 0;
  return static_cast<int>(s.size());
}

int drives_init(std::string_view spec, std::string_view home, std::string_view cwd) {
  for (auto& d : g_drives) d.reset();
  for (std::string_view item : split_text(spec, ';')) {
    // An item looks like "D=/srv/data:WORK". One that cannot be read is passed over, and a letter
    // given twice keeps the later item.
    if (item.size() < 3 || item[1] != '=') continue;
    char l = cp866_upper(item[0]);
    if (l < 'A' || l > 'Z') continue;
    std::string_view path = item.substr(2), label;
    size_t colon = path.rfind(':');
    // The last colon marks a label only when no slash follows it, so "/a:b/c" is kept whole as a
    // path.
    if (colon != std::string_view::npos && path.find('/', colon) == std::string_view::npos) {
      label = path.substr(colon + 1);
      path = path.substr(0, colon);
    }
    if (path.empty() || path[0] != '/') continue;
    DriveInfo d;
    d.root = canonical_host(path);
    d.label = cp866_upper(utf8_to_cp866(label)).substr(0, 11);
    g_drives[l - 'A'] = d;
  }
  // Without one usable item C becomes the whole host, and H the home directory if that is an
  // absolute path.
  if (std::none_of(g_drives.begin(), g_drives.end(), [](auto& d) { return d.has_value(); })) {
    g_drives[2] = DriveInfo{"/", "", "", ""};
    if (!home.empty() && home[0] == '/')
      g_drives['H' - 'A'] = DriveInfo{canonical_host(home), "", "", ""};
  }

  // Done before the count, because it may map one more letter.
  settle_current(canonical_host(cwd.empty() ? std::string_view("/") : cwd));
  int count = 0;
  for (auto& d : g_drives)
    if (d) {
      take_root(*d);
      ++count;
    }
  return count;
}

int dos_init() {
  const char* spec = std::getenv("QXDRIVES");
  const char* home = std::getenv("HOME");
  char buf[PATH_MAX];
  const char* cwd = getcwd(buf, sizeof buf);
  return dos_init_drives(spec ? spec : "", home ? home : "", cwd ? cwd : "/");
}

int dos_init_drives(std::string_view spec, std::string_view home, std::string_view cwd) {
  // All that hangs on the old mapping goes first, since the same letter may stand for another
  // directory afterwards.
  dos_close_all();
  names_forget_all();
  search_dirs_forget();
  resolve_forget_dirs();
  return drives_init(spec, home, cwd);
}

bool dos_drive_exists(int drive) { return drive_info(drive) != nullptr; }

uint32_t dos_drive_mask() {
  uint32_t m = 0;
  for (int d = 0; d < 26; ++d)
    if (g_drives[d]) m |= 1u << d;
  return m;
}

int dos_get_drive() { return g_current; }

int dos_set_drive(int drive) {
  if (drive_info(drive)) g_current = drive;
  // The number of letters, not a sign of success: an unused drive changes nothing, which
  // dos_get_drive shows.
  return 26;
}

int dos_getcwd(int drive, char* out, int size) {
  DriveInfo* d = drive_info(drive);
  if (!d) return -DOS_E_INVALID_DRIVE;
  std::string dos;
  // The short names are looked up again, as they may have changed since. When the directory cannot
  // be followed any more, the last known text is given.
  if (dos_path_below(drive, d->cwd, dos) == 0) d->cwd_dos = dos.substr(3);
  return copy_text(d->cwd_dos, out, size);
}

int dos_chdir(std::string_view path) {
  Resolved r;
  if (int e = resolve(path, DOS_NAME_TYPED, r)) return e;
  if (!r.exists || r.cache) return -DOS_E_PATH_NOT_FOUND;
  struct stat st;
  // The answer of resolve rests on the table, so the host is asked whether the directory is still
  // there. stat follows links, and a link to a directory is therefore accepted.
  int e = dos_guarded(
      r.drive, false, [&] { return stat(r.host.c_str(), &st) == 0 ? 0 : -errno; }, map_path_error);
  if (e < 0) return e;
  if (!S_ISDIR(st.st_mode)) return -DOS_E_PATH_NOT_FOUND;
  // Only the drive named in the path moves; g_current stays as it is.
  DriveInfo& d = *g_drives[r.drive];
  d.cwd = below(d.root, r.host).value_or("");
  d.cwd_dos = r.dos.substr(3);
  return 0;
}

int dos_fullpath(std::string_view path, char* out, int size) {
  Resolved r;
  if (int e = resolve(path, DOS_NAME_KNOWN, r)) return e;
  return copy_text(r.dos, out, size);
}

int dos_host_path(std::string_view path, std::string& host) {
  Resolved r;
  if (int e = resolve(path, DOS_NAME_KNOWN, r)) return e;
  host = r.host;
  return 0;
}

std::string dos_shown_name(std::string_view path, std::string_view short_name) {
  const std::string dos = cp866_to_utf8(short_name);
  std::string host;
  if (short_name.empty() || dos_host_path(path, host) != 0) return dos;
  host = host.substr(host.rfind('/') + 1);
  std::string upper_host = utf8_to_cp866(host), upper_dos(short_name);
  for (char& c : upper_host) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : upper_dos) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // "readme.txt" differs from its short name in case alone and is shown as "README.TXT". A long
  // name, or one that code page 866 cannot hold, is shown as the host has it.
  return upper_host == upper_dos && utf8_fits_cp866(host) ? dos : host;
}

int dos_file_trust(std::string_view path) {
  std::string host;
  if (int e = dos_host_path(path, host)) return e;
  const int t = host_file_trust(host);
  return t < 0 ? -DOS_E_FILE_NOT_FOUND : t;
}

int dos_from_host(std::string_view host, char* out, int size) {
  // The roots were stored in this same form, so a path through a link still finds its drive.
  std::string h = canonical_host(host);
  std::string rel;
  int best = drive_of_host(h, rel);
  if (best < 0) return -DOS_E_PATH_NOT_FOUND;
  std::string dos;
  if (int e = dos_path_below(best, rel, dos)) return e;
  return copy_text(dos, out, size);
}

int dos_follow_host_dir(std::string_view host) {
  if (host.empty() || host[0] != '/' || host.size() > 4096) return -DOS_E_PATH_NOT_FOUND;
  const std::string here = canonical_host(host);
  struct stat st;
  if (stat(here.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return -DOS_E_PATH_NOT_FOUND;
  return settle_current(here) < 0 ? -DOS_E_PATH_NOT_FOUND : 0;
}

int dos_host_cwd(std::string& host) {
  DriveInfo* d = drive_info(g_current);
  if (!d) return -DOS_E_INVALID_DRIVE;
  host = d->cwd.empty() ? d->root : host_join(d->root, d->cwd);
  return 0;
}

void drives_moved(const std::string& from, const std::string& to) {
  for (int d = 0; d < 26; ++d) {
    if (!g_drives[d]) continue;
    DriveInfo& di = *g_drives[d];
    // With a root of "/srv" and a cwd of "a/b", moving "/srv/a" to "/srv/c" leaves "b" as the rest
    // and makes the cwd "c/b". The move must be done already, since the short names are looked up
    // in the new place.
    std::string full = di.cwd.empty() ? di.root : host_join(di.root, di.cwd);
    auto rest = below(from, full);
    if (!rest) continue;
    auto rel = below(di.root, rest->empty() ? to : host_join(to, *rest));
    // The directory went outside this drive's root, so no path on this drive can follow it.
    if (!rel) continue;
    di.cwd = *rel;
    std::string dos;
    di.cwd_dos = dos_path_below(d, di.cwd, dos) == 0 ? dos.substr(3) : "";
    // Without a DOS form the host form is dropped too, which puts the drive back at its root and
    // keeps the two in step.
    if (di.cwd_dos.empty()) di.cwd.clear();
  }
}

bool is_current_dir(const std::string& host) {
  for (auto& d : g_drives)
    if (d && (d->cwd.empty() ? d->root : host_join(d->root, d->cwd)) == host) return true;
  return false;
}

std::vector<std::string_view> split_text(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  // Empty text gives no parts, yet "a//b" gives "a", "" and "b". The parts are views into s, which
  // has to outlive them.
  if (s.empty()) return out;
  for (size_t i = 0;;) {
    size_t j = s.find(sep, i);
    out.push_back(s.substr(i, j == std::string_view::npos ? s.npos : j - i));
    if (j == std::string_view::npos) return out;
    i = j + 1;
  }
}

NameTable* drive_table(int drive, const std::string& dir, int& result) {
  NameTable* t = nullptr;
  result = dos_guarded(
      drive, false,
      [&] {
        int err;
        t = name_table(dir, is_drive_root(dir), err);
        if (!t) return -err;
        if (root_in_place(drive, *t)) return 0;
        // The table describes the bare directory under a lost mount. It is withheld, so callers
        // see a missing disk instead of an empty one.
        t = nullptr;
        return -ENOMEDIUM;
      },
      map_path_error);
  return t;
}

bool dos_drive_gone(int drive) {
  DriveInfo* d = drive_info(drive);
  if (!d) return false;
  struct stat st;
  // Other failures, such as a lack of permission, do not mean that the root is gone.
  if (stat(d->root.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  if (!S_ISDIR(st.st_mode)) return true;
  // Once the mount is gone, its directory lies on the parent's device again.
  return d->mount && st.st_dev == parent_dev(d->root);
}
