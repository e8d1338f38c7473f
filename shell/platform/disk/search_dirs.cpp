#include "search_dirs.h"

#include <string>
#include <vector>

#include "dos.h"
#include "drives.h"
#include "short_names.h"

namespace {

struct Remembered {
  std::string dos;  // canonical: "C:\" or "C:\A\B"
  uint32_t table;
};

// Each directory lies below the one before it: the way down of the last search.
std::vector<Remembered>& chain() {
  static std::vector<Remembered> c;
  return c;
}

// The rest of `path` after the directory `dir` ("" for the directory itself), or false when
// `path` is not at or below it.
bool rest_below(std::string_view dir, std::string_view path, std::string_view& rest) {
  if (!path.starts_with(dir)) return false;
  rest = path.substr(dir.size());
  if (rest.empty() || dir.back() == '\\') return true;
  if (rest[0] != '\\') return false;
  rest.remove_prefix(1);
  return true;
}

bool one_below(std::string_view dir, std::string_view path) {
  std::string_view rest;
  return rest_below(dir, path, rest) && !rest.empty() && rest.find('\\') == std::string_view::npos;
}

// A table checked against its directory, or null. A drive's root is left to the full way,
// which also tells when its file system went away.
NameTable* checked(uint32_t id) {
  NameTable* t = name_table_by_id(id);
  if (!t || t->root) return nullptr;
  int err;
  return name_table(t->dir, t->root, err);
}

// Keeps the remembered directories that are ancestors of `dos` and adds it.
void push(std::string_view dos, uint32_t id) {
  auto& c = chain();
  std::string_view rest;
  while (!c.empty() && !(rest_below(c.back().dos, dos, rest) && !rest.empty())) c.pop_back();
  c.push_back({std::string(dos), id});
}

}  // namespace

NameTable* search_dir_quick(std::string_view dos_dir) {
  if (dos_dir.size() > static_cast<size_t>(DOS_PATH_MAX)) return nullptr;
  name_tables_trim();
  auto& c = chain();
  for (size_t i = c.size(); i-- > 0;) {
    std::string_view rest;
    if (!rest_below(c[i].dos, dos_dir, rest)) continue;
    if (rest.empty()) {
      // Searched again: its parent is checked too, for its "..".
      if (i == 0 || !one_below(c[i - 1].dos, dos_dir) || !checked(c[i - 1].table)) return nullptr;
      NameTable* t = checked(c[i].table);
      if (t) c.resize(i + 1);
      return t;
    }
    // One name below, given as its short name: what resolving would find there.
    if (rest.find('\\') != std::string_view::npos || cp866_upper(rest) != rest) return nullptr;
    NameTable* parent = checked(c[i].table);
    if (!parent) return nullptr;
    const NameEntry* e = parent->find_alias(rest);
    if (!e) return nullptr;
    std::string host = host_join(parent->dir, e->host);
    int err;
    NameTable* t = name_table(host, is_drive_root(host), err);
    if (t) push(dos_dir, t->id);
    return t;
  }
  return nullptr;
}

NameTable* search_dir_below(std::string_view dos_dir, uint32_t parent, uint32_t index) {
  if (dos_dir.size() > static_cast<size_t>(DOS_PATH_MAX)) return nullptr;
  name_tables_trim();
  const NameTable* up = name_table_by_id(parent);
  const size_t cut = dos_dir.rfind('\\');
  if (!up || index >= up->entries.size() || cut == std::string_view::npos) return nullptr;
  const NameEntry& e = up->entries[index];
  if (e.gone || dos_dir.substr(cut + 1) != e.alias) return nullptr;
  const std::string host = host_join(up->dir, e.host);
  int err;
  NameTable* t = name_table(host, is_drive_root(host), err);
  if (t) push(dos_dir, t->id);
  return t;
}

void search_dir_remember(std::string_view dos_dir, uint32_t table_id) { push(dos_dir, table_id); }

void search_dirs_forget() { chain().clear(); }
