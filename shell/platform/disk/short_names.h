// Short names: the 8.3 name under which each host entry is seen, per directory, and the memory
// of which host name a short name stood for. Internal to the disk services.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos_attrs.h"

// --- the scheme (pure functions) ---
char cp866_upper(char c);
std::string cp866_upper(std::string_view s);
// A byte allowed in an 8.3 name besides the dot.
bool dos_name_char(char c);
// A valid 8.3 name in code page 866 (any case).
bool dos_valid_83(std::string_view name);
// The host name's own 8.3 name in capitals when it is one, else "".
std::string short_name_direct(std::string_view host);
// The same into `out`, zero-ended, without allocating; its length, 0 when there is none.
size_t short_name_direct(std::string_view host, char (&out)[13]);
// Alias number k of a host name: a shortened base, '~', a hash of the whole host name (two
// characters for k = 0, three for the next ones, up to six for large directories of alike
// names) and the first three characters of the last extension.
std::string short_name_alias(std::string_view host, int k);

// --- directory tables ---
// The host names of a table, kept in blocks that never move, so that the entries view them:
// a name costs its bytes and no allocation of its own.
class NameStore {
 public:
  std::string_view keep(std::string_view name);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  size_t left_ = 0;
  size_t block_ = 0;  // the size of the last block, a long name aside
};

struct NameEntry {
  std::string_view host;  // in the table's store
  char alias[13];
  bool gone;  // removed; kept so that positions of running searches stay valid
  uint8_t type = 0;  // the directory's word on its kind (DT_*; DT_UNKNOWN when it gave none)
};

// Positions of entries by one of their texts (alias or host name), open-addressed, the texts
// staying in the entries: a slot holds a tag of the text's hash and the position.
struct EntryIndex {
  std::vector<uint64_t> slots;  // low half: 0 free, 1 removed, else the position + 2
  uint32_t used = 0;            // slots not free
  uint32_t live = 0;            // positions held
  int bits = 0;                 // slots.size() is 1 << bits
};

struct NameTable {
  uint32_t id = 0;
  std::string dir;  // host path
  bool root = false;
  bool pseudo = false;
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec mtime = {};
  struct timespec ctime = {};
  uint64_t last_use = 0;
  // What "." gives for the directory, kept while its inode is unchanged (self_holds).
  EntryFacts self;
  NameStore names;
  std::vector<NameEntry> entries;
  EntryIndex by_alias;
  EntryIndex by_host;
  bool treeinfo_kept_free = false;  // a drive root keeps TREEINFO.QXD free
  size_t gone = 0;

  const NameEntry* find_alias(std::string_view upper_alias) const;
  const NameEntry* find_host(std::string_view host) const;
  bool self_holds() const { return same_inode(self, dev, ino, ctime); }
};

// The table of a host directory, read or checked against the directory. root marks a drive
// root (where TREEINFO.QXD is reserved). Null with err set to the errno on failure.
NameTable* name_table(const std::string& dir, bool root, int& err);
// The facts of a directory entry just found at the host path `path` (as a search gives them):
// when that directory's table is read next while the directory is unchanged, they tell its
// file system without asking again and, when they hold the stored bits, serve as its ".".
void name_table_hint(const std::string& path, const EntryFacts& facts, bool stored = true);
// A table by id; null when it was dropped.
NameTable* name_table_by_id(uint32_t id);
// Drops tables beyond the cache's bounds; call only where no table pointer is held.
void name_tables_trim();
// The table of a host directory when it is cached, as it stands (nothing is asked).
NameTable* name_table_cached(const std::string& dir);
// The directory's own attributes or time were changed here: its "." is asked again.
void name_table_touched(const std::string& dir);
// Keeps a cached table in step with an entry this process made (of the kind DT_*) or removed.
// `first_choice` is the short name the host name takes first (its own 8.3 name, else its first
// alias), when the caller has it already: it is taken when free. `dir_now` is the directory's
// stat taken after the change, when the caller has one.
void name_table_added(const std::string& dir, std::string_view host, uint8_t type = 0,
                      std::string_view first_choice = {}, const struct stat* dir_now = nullptr);
void name_table_removed(const std::string& dir, std::string_view host);
// The directory holds what its table does not know (found out by a create that met a file):
// the table is read again when next asked for.
void name_table_stale(const std::string& dir);
// Forgets every table and remembered name.
void names_forget_all();

// --- memory of short names ---
void names_remember(std::string_view alias, std::string_view host);
// The host name last seen under a short name (any case), or null.
const std::string* names_recall(std::string_view alias);
