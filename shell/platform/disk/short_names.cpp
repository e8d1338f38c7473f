#include "short_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>

#include "cp866.h"
#include "dos.h"
#include "dos_attrs.h"

namespace {

constexpr uint32_t kNone = UINT32_MAX;
// Tables of many small directories are kept, so a search repeated over a large tree reads no
// directory that did not change; the count of entries bounds their memory.
constexpr size_t kMaxTables = 16384;
constexpr size_t kMaxEntries = 400000;
constexpr size_t kMemoryGeneration = 32768;

uint32_t fnv1a(std::string_view s, uint32_t h = 2166136261u) {
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// The host name in code page 866 capitals for an alias: spaces dropped, what has no place in
// it becomes '_', dots kept.
// What alias_chars makes of each ASCII byte: itself in capitals, '_', or 0 for a space.
const std::array<char, 128>& ascii_alias_chars() {
  static const std::array<char, 128> table = [] {
    std::array<char, 128> t{};
    for (int b = 0; b < 128; ++b) {
      const char ch = static_cast<char>(b);
      const bool ok = b >= 32 && b != 127 && dos_name_char(ch) && !std::strchr("'`$&(){}!#~", ch);
      t[b] = b == ' ' ? 0 : b == '.' ? '.' : ok ? cp866_upper(ch) : '_';
    }
    return t;
  }();
  return table;
}

// Each ASCII byte in capitals when an 8.3 name may hold it, else 0 (the dot aside).
const std::array<char, 128>& ascii_name_upper() {
  static const std::array<char, 128> table = [] {
    std::array<char, 128> t{};
    for (int b = 1; b < 128; ++b)
      if (dos_name_char(static_cast<char>(b))) t[b] = cp866_upper(static_cast<char>(b));
    return t;
  }();
  return table;
}

std::string alias_chars(std::string_view host) {
  std::string out;
  out.reserve(host.size());
  while (!host.empty()) {
    if (const auto b = static_cast<unsigned char>(host[0]); b < 128) {
      if (const char ch = ascii_alias_chars()[b]) out += ch;
      host.remove_prefix(1);
      continue;
    }
    char32_t c;
    int n = utf8_decode(host, c);
    if (n <= 0) {
      out += '_';
      host.remove_prefix(1);
      continue;
    }
    host.remove_prefix(n);
    if (c == ' ') continue;
    if (c == '.') {
      out += '.';
      continue;
    }
    int b = cp866_from_unicode(c);
    char ch = static_cast<char>(b);
    // Characters a shell would read as syntax are left out too, so that an alias can be typed
    // on the command line as it stands.
    bool ok = b >= 32 && b != 127 && dos_name_char(ch) && !std::strchr("'`$&(){}!#~", ch);
    out += ok ? cp866_upper(ch) : '_';
  }
  return out;
}

struct Cache {
  std::unordered_map<std::string, std::unique_ptr<NameTable>> by_dir;
  std::unordered_map<uint32_t, NameTable*> by_id;
  uint32_t next_id = 1;
  uint64_t clock = 0;
  uint32_t last_id = 0;  // of the table used last
  size_t entries = 0;
  std::unordered_map<std::string, std::string> memory[2];  // current, previous generation
};

Cache& cache() {
  static Cache c;
  return c;
}

bool same_stat(const NameTable& t, const struct stat& st) {
  return t.dev == st.st_dev && t.ino == st.st_ino && t.mtime.tv_sec == st.st_mtim.tv_sec &&
         t.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

void take_stat(NameTable& t, const struct stat& st) {
  t.dev = st.st_dev;
  t.ino = st.st_ino;
  t.mtime = st.st_mtim;
  t.ctime = st.st_ctim;
}

// --- the indexes ---

// A slot holds a tag of its text's hash beside the position, so that a search compares texts
// only where the tags agree.
uint32_t tag_of(std::string_view key) {
  const uint64_t h = std::hash<std::string_view>()(key);
  return static_cast<uint32_t>(h ^ (h >> 32));
}
size_t home_of(const EntryIndex& x, uint32_t tag) {
  return static_cast<size_t>((tag * 0x9E3779B97F4A7C15ull) >> (64 - x.bits));
}
uint32_t position_in(uint64_t slot) { return static_cast<uint32_t>(slot); }  // 0 free, 1 removed
uint32_t tag_in(uint64_t slot) { return static_cast<uint32_t>(slot >> 32); }

// An alias is compared in its zero-padded field, a host name by its length first.
bool alias_is(const NameTable& t, uint32_t i, std::string_view key) {
  const char* a = t.entries[i].alias;
  return key.size() < sizeof t.entries[i].alias && std::memcmp(a, key.data(), key.size()) == 0 &&
         a[key.size()] == 0;
}
bool host_is(const NameTable& t, uint32_t i, std::string_view key) { return t.entries[i].host == key; }
using KeyIs = bool (*)(const NameTable&, uint32_t, std::string_view);

// The slot of the text, or of the free slot that ends its search.
size_t index_search(const NameTable& t, const EntryIndex& x, KeyIs is, std::string_view key) {
  const uint32_t tag = tag_of(key);
  const size_t mask = x.slots.size() - 1;
  for (size_t s = home_of(x, tag);; s = (s + 1) & mask) {
    const uint64_t v = x.slots[s];
    const uint32_t at = position_in(v);
    if (at == 0 || (at > 1 && tag_in(v) == tag && is(t, at - 2, key))) return s;
  }
}

uint32_t index_find(const NameTable& t, const EntryIndex& x, KeyIs is, std::string_view key) {
  if (x.slots.empty()) return kNone;
  const uint32_t at = position_in(x.slots[index_search(t, x, is, key)]);
  return at > 1 ? at - 2 : kNone;
}

void index_put_tagged(EntryIndex& x, uint32_t tag, uint32_t i) {
  // At most seven tenths full, removed slots counted, so that a search always meets a free one
  // soon; the slots of a run share cache lines, and the tags spare reading the entries.
  if ((x.used + 1) * 10 > x.slots.size() * 7) {
    std::vector<uint64_t> old = std::move(x.slots);
    x.bits = 4;
    while ((size_t{1} << x.bits) < (x.live + 1) * 2) ++x.bits;
    x.slots.assign(size_t{1} << x.bits, 0);
    x.used = x.live = 0;
    for (uint64_t v : old)
      if (position_in(v) > 1) index_put_tagged(x, tag_in(v), position_in(v) - 2);
  }
  const size_t mask = x.slots.size() - 1;
  size_t s = home_of(x, tag);
  while (position_in(x.slots[s]) > 1) s = (s + 1) & mask;
  if (position_in(x.slots[s]) == 0) ++x.used;
  x.slots[s] = static_cast<uint64_t>(tag) << 32 | (i + 2);
  ++x.live;
}

void index_put(EntryIndex& x, std::string_view key, uint32_t i) { index_put_tagged(x, tag_of(key), i); }

// An empty index sized for `n` positions at once: no growth on the way, and no larger than the
// load bound asks.
void index_reserve(EntryIndex& x, size_t n) {
  x = EntryIndex{};
  x.bits = 4;
  while ((size_t{1} << x.bits) * 7 < (n + 1) * 10) ++x.bits;
  x.slots.assign(size_t{1} << x.bits, 0);
}

void index_drop(const NameTable& t, EntryIndex& x, KeyIs is, std::string_view key) {
  if (x.slots.empty()) return;
  const size_t s = index_search(t, x, is, key);
  if (position_in(x.slots[s]) > 1) {
    x.slots[s] = 1;
    --x.live;
  }
}

// An alias whose hash tag an entry holds counts as taken without reading that entry: a rare
// false match only moves a name on to its next alias, the same for the same directory.
bool tag_is(const NameTable&, uint32_t, std::string_view) { return true; }

bool alias_free(const NameTable& t, std::string_view alias) {
  if (t.treeinfo_kept_free && alias == "TREEINFO.QXD") return false;
  return index_find(t, t.by_alias, tag_is, alias) == kNone;
}

void claim(NameTable& t, uint32_t i, std::string_view alias) {
  std::memset(t.entries[i].alias, 0, sizeof t.entries[i].alias);
  std::memcpy(t.entries[i].alias, alias.data(), std::min<size_t>(alias.size(), 12));
  index_put(t.by_alias, alias, i);
}

// What every alias of a host name shares; only the hash tag differs from one to the next.
struct AliasParts {
  std::string base, ext;
  uint32_t hash;
};

AliasParts alias_parts(std::string_view host) {
  std::string chars = alias_chars(host);
  size_t lead = chars.find_first_not_of('.');
  chars.erase(0, lead == std::string::npos ? chars.size() : lead);
  size_t dot = chars.rfind('.');
  AliasParts p{chars.substr(0, dot), dot == std::string::npos ? std::string() : chars.substr(dot + 1, 3),
               fnv1a(host)};
  std::erase(p.base, '.');
  if (p.base.empty()) p.base.push_back('_');
  return p;
}

std::string alias_of(const AliasParts& p, int k) {
  // Two hash characters first, then three; where many names share a base and an extension,
  // longer hashes over a shorter base, so that every directory size finds free names.
  const int digits = k == 0 ? 2 : std::min(6, 3 + (k - 1) / 4);
  uint32_t h = p.hash;
  if (k >= 2) {
    char kb[4] = {static_cast<char>(k), static_cast<char>(k >> 8), static_cast<char>(k >> 16),
                  static_cast<char>(k >> 24)};
    h = fnv1a(std::string_view(kb, 4), h);
  }
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  char tag[8] = {'~'};
  for (int i = digits; i >= 1; --i) {
    tag[i] = kDigits[h % 36];
    h /= 36;
  }
  std::string alias(p.base, 0, std::min<size_t>(p.base.size(), 7 - digits));
  alias.append(tag, static_cast<size_t>(digits) + 1);
  if (!p.ext.empty()) alias.append(1, '.').append(p.ext);
  return alias;
}

// The first alias of the host name that is free in the table.
std::string free_alias(const NameTable& t, std::string_view host) {
  const AliasParts parts = alias_parts(host);
  for (int k = 0;; ++k) {
    std::string a = alias_of(parts, k);
    if (alias_free(t, a)) return a;
  }
}

// Gives every live entry a unique name: names kept from before first, then host names that
// are 8.3 names themselves, then aliases, the last two in host-name order so that the result
// does not depend on the order the directory lists them in.
void assign(NameTable& t, std::span<const std::string> wanted = {}) {
  const uint32_t n = static_cast<uint32_t>(t.entries.size());
  index_reserve(t.by_alias, n - t.gone);
  index_reserve(t.by_host, n - t.gone);
  t.treeinfo_kept_free = t.root;
  // What is kept an entry is small: a large directory holds a million of them. A name's own
  // 8.3 form is made again where it is wanted, which only names that have one pay.
  std::vector<bool> done(n, false), direct(n, false);
  for (uint32_t i = 0; i < n; ++i) {
    NameEntry& e = t.entries[i];
    if (e.gone) {
      done[i] = true;
      std::memset(e.alias, 0, sizeof e.alias);
      continue;
    }
    char form[13];
    direct[i] = short_name_direct(e.host, form) != 0;
  }
  if (!wanted.empty())
    for (int pass = 0; pass < 2; ++pass)
      for (uint32_t i = 0; i < n; ++i) {
        if (done[i] || wanted[i].empty()) continue;
        if (pass == 0 && (!direct[i] || wanted[i] != short_name_direct(t.entries[i].host))) continue;
        if (alias_free(t, wanted[i])) {
          claim(t, i, wanted[i]);
          done[i] = true;
        }
      }
  // Positions in host-name order: a comparison reads only the names.
  std::vector<uint32_t> order;
  for (uint32_t i = 0; i < n; ++i)
    if (!done[i]) order.push_back(i);
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return t.entries[a].host < t.entries[b].host; });
  for (uint32_t i : order)
    if (direct[i]) {
      char form[13];
      const std::string_view own(form, short_name_direct(t.entries[i].host, form));
      if (alias_free(t, own)) {
        claim(t, i, own);
        done[i] = true;
      }
    }
  for (uint32_t i : order)
    if (!done[i]) claim(t, i, free_alias(t, t.entries[i].host));
  for (uint32_t i = 0; i < n; ++i)
    if (!t.entries[i].gone) index_put(t.by_host, t.entries[i].host, i);
}

// One buffer for every directory reading: large, so that a large directory takes few calls,
// and not on the stack of each reading.
constexpr size_t kDirentBuffer = 64 * 1024;
std::array<char, kDirentBuffer>& dirent_buffer() {
  alignas(struct dirent64) static thread_local std::array<char, kDirentBuffer> buf;
  return buf;
}

// The names of an open directory, read straight from the descriptor: opendir would stat it
// once more, and a walk reads thousands of directories.
int read_names(int fd, std::vector<std::pair<std::string, uint8_t>>& names) {
  char* const buf = dirent_buffer().data();
  for (;;) {
    ssize_t n = getdents64(fd, buf, kDirentBuffer);
    if (n < 0) return errno;
    if (n == 0) return 0;
    for (ssize_t off = 0; off < n;) {
      const auto* de = reinterpret_cast<const struct dirent64*>(buf + off);
      off += de->d_reclen;
      const char* name = de->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      names.emplace_back(name, de->d_type);
    }
  }
}

// Opens a directory for reading its names, with the stat of what was opened.
int open_dir(const std::string& dir, int& fd, struct stat& st) {
  fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  if (fstat(fd, &st) == 0) return 0;
  int err = errno;
  close(fd);
  return err;
}

// A first reading has no positions to keep: the names go straight into the table's store.
// `size` is the directory's own size, a bound of its entry count on the usual file systems
// (each entry takes more than 16 bytes): a large directory's list is made once at that size,
// not copied as it grows, and what it does not use is never touched.
int read_first(NameTable& t, int fd, off_t size) {
  constexpr off_t kLarge = 1 << 20, kMostReserved = off_t{1} << 22;  // entries
  if (size > kLarge) t.entries.reserve(static_cast<size_t>(std::min(size / 16, kMostReserved)));
  char* const buf = dirent_buffer().data();
  for (;;) {
    ssize_t n = getdents64(fd, buf, kDirentBuffer);
    if (n < 0) return errno;
    if (n == 0) break;
    // A small directory comes whole in one reading: its list is made at its size at once.
    size_t records = 0;
    for (ssize_t off = 0; off < n; ++records)
      off += reinterpret_cast<const struct dirent64*>(buf + off)->d_reclen;
    const size_t need = t.entries.size() + records;
    if (need > t.entries.capacity())
      t.entries.reserve(t.entries.empty() ? need : std::max(need, t.entries.capacity() * 2));
    for (ssize_t off = 0; off < n;) {
      const auto* de = reinterpret_cast<const struct dirent64*>(buf + off);
      off += de->d_reclen;
      const char* name = de->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      t.entries.push_back({t.names.keep(name), {}, false, de->d_type});
    }
  }
  cache().entries += t.entries.size();
  t.gone = 0;
  assign(t);
  return 0;
}

// Reads the directory again, keeping the positions and names of entries that are still there.
int refresh(NameTable& t, int fd, off_t size) {
  if (t.entries.empty()) return read_first(t, fd, size);
  std::vector<std::pair<std::string, uint8_t>> names;
  if (int err = read_names(fd, names)) return err;
  Cache& c = cache();
  // Each name read: its kind, and whether a kept entry took it.
  std::unordered_map<std::string, std::pair<uint8_t, bool>> present;
  present.reserve(names.size());
  for (auto& [s, type] : names) present.emplace(s, std::make_pair(type, false));
  std::vector<NameEntry> entries;
  NameStore store;  // the names of the new entries; the old ones go with the old entries
  std::vector<std::string> wanted;
  const bool compact = t.gone > 1024 && t.gone > t.entries.size() / 2;
  entries.reserve(names.size() + (compact ? 0 : t.gone));
  for (auto& e : t.entries) {
    auto it = e.gone ? present.end() : present.find(std::string(e.host));
    if (it == present.end()) {
      if (compact) continue;
      entries.push_back({store.keep(e.host), {}, true});
      wanted.emplace_back();
      continue;
    }
    it->second.second = true;
    wanted.emplace_back(e.alias);
    entries.push_back({store.keep(e.host), {}, false, it->second.first});
  }
  for (auto& [s, type] : names)
    if (!present[s].second) {
      entries.push_back({store.keep(s), {}, false, type});
      wanted.emplace_back();
    }
  c.entries -= t.entries.size();
  t.entries = std::move(entries);
  t.names = std::move(store);
  c.entries += t.entries.size();
  t.gone = 0;
  for (auto& e : t.entries) t.gone += e.gone;
  if (compact) {
    c.by_id.erase(t.id);
    t.id = c.next_id++;
    c.by_id[t.id] = &t;
  }
  assign(t, wanted);
  return 0;
}

// After a change made here: the new stat, and "." asked again. The stat is taken at once: a
// file system that stamps times finely only once they were looked at gives a change by others
// just after this one a time of its own.
void changed_here(NameTable& t, const struct stat* now = nullptr) {
  struct stat st;
  if (now)
    take_stat(t, *now);
  else if (stat(t.dir.c_str(), &st) == 0)
    take_stat(t, st);
  t.self = EntryFacts();
}

// Reads a table's directory again; its stat is that of what was read.
int reread(NameTable& t) {
  int fd;
  struct stat st;
  if (int err = open_dir(t.dir, fd, st)) return err;
  int err = refresh(t, fd, st.st_size);
  close(fd);
  if (err == 0) take_stat(t, st);
  return err;
}

struct Hint {
  std::string path;
  EntryFacts facts;
  bool stored = true;  // the facts hold the stored bits: they may stand for "."
};

Hint& hint() {
  static Hint h;
  return h;
}

// The facts "." gives for a directory (no name, no other file system), from those of its entry.
EntryFacts dot_facts(const EntryFacts& entry) {
  EntryFacts f = entry;
  f.attr = static_cast<uint8_t>((f.attr & ~DOS_A_HIDDEN) | (f.stored & DOS_A_HIDDEN));
  f.host &= static_cast<uint8_t>(~(DOS_HOST_MOUNT | DOS_HOST_PSEUDO));
  return f;
}

// Takes the facts of the search that found the directory when they are still true.
bool take_hint(NameTable& t) {
  const Hint& h = hint();
  if (h.path != t.dir || !same_inode(h.facts, t.dev, t.ino, t.ctime)) return false;
  if (h.stored && settled(h.facts)) t.self = dot_facts(h.facts);
  return true;
}

// The kept table of a host directory's parent, if one.
const NameTable* parent_table(const std::string& dir) {
  const size_t slash = dir.rfind('/');
  if (slash == std::string::npos || slash == 0) return nullptr;
  const auto it = cache().by_dir.find(dir.substr(0, slash));
  return it == cache().by_dir.end() ? nullptr : it->second.get();
}

}  // namespace

char cp866_upper(char c) {
  auto b = static_cast<uint8_t>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
  if (b >= 0xA0 && b <= 0xAF) return static_cast<char>(b - 0x20);          // а-п
  if (b >= 0xE0 && b <= 0xEF) return static_cast<char>(b - 0x50);          // р-я
  if (b >= 0xF0 && b <= 0xF7 && (b & 1)) return static_cast<char>(b - 1);  // ё є ї ў
  return c;
}

std::string cp866_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = cp866_upper(c);
  return out;
}

bool dos_name_char(char c) {
  auto b = static_cast<uint8_t>(c);
  if (b >= 128) return true;
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) return true;
  return b != 0 && std::strchr("!#$%&'()-@^_`{}~", b) != nullptr;
}

bool dos_valid_83(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  return std::all_of(base.begin(), base.end(), dos_name_char) &&
         std::all_of(ext.begin(), ext.end(), dos_name_char);
}

size_t short_name_direct(std::string_view host, char (&out)[13]) {
  // Most long names show it at once: a space, or more bytes than any 8.3 name can take.
  if (host.size() > 36 || host.find(' ') != std::string_view::npos) return 0;
  // An ASCII name, the usual one, is checked and put in capitals in one pass, with no copy:
  // a directory's table asks this of every entry.
  const auto& upper = ascii_name_upper();
  size_t n = 0, dot = 0;
  bool ascii = true;
  for (const char ch : host) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 128) {
      ascii = false;
      break;
    }
    if (n == 12) return 0;
    if (b == '.') {
      if (dot || n == 0 || n > 8) return 0;
      dot = n + 1;
    } else if (!upper[b] || (!dot && n == 8) || (dot && n - dot == 3)) {
      return 0;
    }
    out[n++] = b == '.' ? '.' : upper[b];
  }
  if (ascii) {
    if (n == 0 || dot == n) return 0;
    out[n] = 0;
    return n;
  }
  if (!utf8_fits_cp866(host)) return 0;
  const std::string cp = utf8_to_cp866(host);
  if (cp.size() > 12 || !dos_valid_83(cp)) return 0;
  for (size_t i = 0; i < cp.size(); ++i) out[i] = cp866_upper(cp[i]);
  out[cp.size()] = 0;
  return cp.size();
}

std::string short_name_direct(std::string_view host) {
  char form[13];
  const size_t n = short_name_direct(host, form);
  return std::string(form, n);
}

std::string short_name_alias(std::string_view host, int k) { return alias_of(alias_parts(host), k); }

std::string_view NameStore::keep(std::string_view name) {
  // Blocks double from a small first one: most directories hold a few names, and many are
  // kept at once.
  constexpr size_t kFirstBlock = 512, kBlock = 64 * 1024;
  if (name.size() > left_) {
    const size_t grown = blocks_.empty() ? kFirstBlock : std::min(kBlock, block_ * 2);
    const size_t size = std::max(grown, name.size());
    block_ = grown;
    blocks_.push_back(std::unique_ptr<char[]>(new char[size]));
    next_ = blocks_.back().get();
    left_ = size;
  }
  if (!name.empty()) std::memcpy(next_, name.data(), name.size());
  const std::string_view kept(next_, name.size());
  next_ += name.size();
  left_ -= name.size();
  return kept;
}

const NameEntry* NameTable::find_alias(std::string_view upper_alias) const {
  const uint32_t i = index_find(*this, by_alias, alias_is, upper_alias);
  return i == kNone ? nullptr : &entries[i];
}

const NameEntry* NameTable::find_host(std::string_view host) const {
  const uint32_t i = index_find(*this, by_host, host_is, host);
  return i == kNone ? nullptr : &entries[i];
}

NameTable* name_table(const std::string& dir, bool root, int& err) {
  Cache& c = cache();
  auto it = c.by_dir.find(dir);
  NameTable* t;
  if (it != c.by_dir.end()) {
    t = it->second.get();
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) {
      err = errno;
      return nullptr;
    }
    if (!S_ISDIR(st.st_mode)) {
      err = ENOTDIR;
      return nullptr;
    }
    t->root = root;
    if (!same_stat(*t, st)) {
      if ((err = reread(*t)) != 0) return nullptr;
    } else {
      take_stat(*t, st);
    }
  } else {
    // A new table: the directory is opened once, for its stat and its names.
    int fd;
    struct stat st;
    if ((err = open_dir(dir, fd, st)) != 0) return nullptr;
    auto fresh = std::make_unique<NameTable>();
    fresh->dir = dir;
    fresh->root = root;
    take_stat(*fresh, st);
    // An entry on its directory's file system is on a pseudo file system when that one is.
    const uint8_t found = hint().facts.host;
    if (take_hint(*fresh) && !(found & DOS_HOST_MOUNT))
      fresh->pseudo = (found & DOS_HOST_PSEUDO) != 0;
    else if (const NameTable* up = parent_table(dir); up && up->dev == st.st_dev)
      fresh->pseudo = up->pseudo;  // the same file system as its parent's, known already
    else
      fresh->pseudo = pseudo_fs(dir);
    err = refresh(*fresh, fd, st.st_size);
    close(fd);
    if (err != 0) return nullptr;
    fresh->id = c.next_id++;
    t = fresh.get();
    c.by_id[t->id] = t;
    c.by_dir.emplace(dir, std::move(fresh));
  }
  if (!t->self_holds()) take_hint(*t);
  t->last_use = ++c.clock;
  c.last_id = t->id;
  err = 0;
  return t;
}

void name_table_hint(const std::string& path, const EntryFacts& facts, bool stored) {
  Hint& h = hint();
  h.path = path;
  h.facts = facts;
  h.stored = stored;
}

NameTable* name_table_by_id(uint32_t id) {
  auto it = cache().by_id.find(id);
  return it == cache().by_id.end() ? nullptr : it->second;
}

void name_tables_trim() {
  Cache& c = cache();
  // The table in use last stays whatever its size: a directory larger than the bound would
  // otherwise be read again for each name looked up in it. The bound holds for the others.
  const auto last = c.by_id.find(c.last_id);
  const NameTable* newest = last == c.by_id.end() ? nullptr : last->second;
  const size_t kept = newest ? newest->entries.size() : 0;
  if (c.by_dir.size() <= kMaxTables && c.entries - kept <= kMaxEntries) return;
  std::vector<NameTable*> all;
  for (auto& [dir, t] : c.by_dir)
    if (t.get() != newest) all.push_back(t.get());
  std::sort(all.begin(), all.end(),
            [](NameTable* a, NameTable* b) { return a->last_use < b->last_use; });
  for (NameTable* t : all) {
    if (c.by_dir.size() <= kMaxTables * 3 / 4 && c.entries - kept <= kMaxEntries * 3 / 4) break;
    c.entries -= t->entries.size();
    c.by_id.erase(t->id);
    c.by_dir.erase(t->dir);
  }
}

void name_table_added(const std::string& dir, std::string_view host, uint8_t type,
                      std::string_view first_choice, const struct stat* dir_now) {
  auto it = cache().by_dir.find(dir);
  if (it == cache().by_dir.end()) return;
  NameTable& t = *it->second;
  if (!t.find_host(host)) {
    auto i = static_cast<uint32_t>(t.entries.size());
    t.entries.push_back({t.names.keep(host), {}, false, type});
    ++cache().entries;
    if (!first_choice.empty() && alias_free(t, first_choice)) {
      claim(t, i, std::string(first_choice));
    } else {
      std::string direct = short_name_direct(host);
      claim(t, i, !direct.empty() && alias_free(t, direct) ? direct : free_alias(t, host));
    }
    index_put(t.by_host, host, i);
  }
  changed_here(t, dir_now);
}

NameTable* name_table_cached(const std::string& dir) {
  auto it = cache().by_dir.find(dir);
  return it == cache().by_dir.end() ? nullptr : it->second.get();
}

void name_table_touched(const std::string& dir) {
  if (NameTable* t = name_table_cached(dir)) changed_here(*t);
}

void name_table_stale(const std::string& dir) {
  if (NameTable* t = name_table_cached(dir)) t->ino = 0;  // no stat matches it now
}

void name_table_removed(const std::string& dir, std::string_view host) {
  auto it = cache().by_dir.find(dir);
  if (it == cache().by_dir.end()) return;
  NameTable& t = *it->second;
  const uint32_t i = index_find(t, t.by_host, host_is, host);
  if (i != kNone) {
    NameEntry& e = t.entries[i];
    index_drop(t, t.by_alias, alias_is, std::string(e.alias));
    index_drop(t, t.by_host, host_is, std::string(e.host));
    e.gone = true;
    std::memset(e.alias, 0, sizeof e.alias);
    ++t.gone;
  }
  changed_here(t);
}

void names_forget_all() {
  Cache& c = cache();
  c.by_dir.clear();
  c.by_id.clear();
  c.entries = 0;
  c.memory[0].clear();
  c.memory[1].clear();
}

void names_remember(std::string_view alias, std::string_view host) {
  Cache& c = cache();
  if (c.memory[0].size() >= kMemoryGeneration) {
    c.memory[1] = std::move(c.memory[0]);
    c.memory[0].clear();
  }
  std::string& kept = c.memory[0][cp866_upper(alias)];
  if (kept != host) kept = host;
}

const std::string* names_recall(std::string_view alias) {
  Cache& c = cache();
  std::string key = cp866_upper(alias);
  for (auto& m : c.memory) {
    auto it = m.find(key);
    if (it != m.end()) return &it->second;
  }
  return nullptr;
}
