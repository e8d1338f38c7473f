// The blocks behind the Panel's references: one file table per panel that shows a directory
// and one marked-names list per panel. A reference carries a slot and a generation, so a stale
// one (from QX.INI or a released block) finds nothing; entry references are the table's
// reference plus the entry's index.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "panels.h"
#include "panels_internal.h"
#include "settings.h"
#include "trace.h"

namespace {

struct FileTable {
  std::array<FileEntry, FILE_TABLE_ROWS> rows;
  uint64_t total_size;
  uint32_t files;
};

using NameList = std::unique_ptr<char[][MARKED_NAME_BYTES]>;

constexpr int kSlots = 8;  // four panels, with room to spare
constexpr uint32_t kIndexMask = 0xFFFF;

template <typename T>
struct Store {
  std::array<T, kSlots> blocks{};
  std::array<uint32_t, kSlots> refs{};
  uint32_t generation = 0;

  // The slot of a reference, or -1.
  int slot_of(uint32_t ref) const {
    const uint32_t base = ref & ~kIndexMask;
    if (!base) return -1;
    for (int i = 0; i < kSlots; ++i)
      if (refs[i] == base) return i;
    return -1;
  }
  // A free slot; blocks that no panel refers to any more (a record replaced by a load or a
  // hand-over) are reclaimed when none is left.
  int free_slot(uint32_t (*held)(const Panel&)) {
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < kSlots; ++i)
        if (!refs[i]) return i;
      for (int i = 0; i < kSlots; ++i)
        if (std::none_of(panel_records.begin(), panel_records.end(), [&](const Panel& p) {
              return (held(p) & ~kIndexMask) == refs[i];
            })) {
          blocks[i] = T{};
          refs[i] = 0;
        }
    }
    return -1;
  }
  uint32_t take(int slot) {
    do generation = generation % 0x7FFF + 1;
    while (std::find(refs.begin(), refs.end(), generation << 16) != refs.end());
    refs[slot] = generation << 16;
    return refs[slot];
  }
};

Store<std::unique_ptr<FileTable>> g_tables;
Store<NameList> g_lists;

FileTable* table_of(const Panel& p) {
  int s = g_tables.slot_of(p.file_table);
  return s < 0 ? nullptr : g_tables.blocks[s].get();
}

void release_table(uint32_t ref) {
  int s = g_tables.slot_of(ref);
  if (s < 0) return;
  g_tables.blocks[s].reset();
  g_tables.refs[s] = 0;
}

uint32_t saturate(uint64_t v) { return static_cast<uint32_t>(std::min<uint64_t>(v, 0xFFFFFFFFu)); }

// An entry reference of the panel's table as an index into it, or -1.
int index_of(const Panel& p, uint32_t ref) {
  const int n = panel_file_count(p);
  if (!n || (ref & ~kIndexMask) != (p.file_table & ~kIndexMask)) return -1;
  return std::min<int>(static_cast<int>(ref & kIndexMask), n - 1);
}

}  // namespace

void panels_out_of_memory() {
  // Releasing saves the marks, which may run out of memory again: release once.
  static bool leaving = false;
  if (!leaving) {
    leaving = true;
    qx_freeallfiles(1);
  }
  std::exit(99);
}

FileEntry* panel_files(const Panel& p) {
  FileTable* t = table_of(p);
  return t ? t->rows.data() : nullptr;
}

int panel_file_count(const Panel& p) {
  return table_of(p) ? std::min<int>(p.entry_count, FILE_TABLE_ROWS) : 0;
}

int panel_current(const Panel& p) { return index_of(p, p.current_entry); }

int panel_first_shown(const Panel& p) { return index_of(p, p.first_shown); }

void panel_set_first_shown(Panel& p, int index) {
  const int n = panel_file_count(p);
  p.first_shown = n ? p.file_table + static_cast<uint32_t>(std::clamp(index, 0, n - 1)) : 0;
}

uint64_t panel_total_size(const Panel& p) {
  FileTable* t = table_of(p);
  return t ? t->total_size : p.total_size;
}

uint32_t panel_files_read(const Panel& p) {
  FileTable* t = table_of(p);
  return t ? t->files : p.files_read;
}

// The read adds every file it lists through here.
void table_add_file(Panel& p, uint64_t size) {
  FileTable* t = table_of(p);
  if (!t) return;
  t->total_size += size;
  ++t->files;
  p.total_size = saturate(t->total_size);
  p.files_read = t->files;
}

const char (*panel_marked_names(const Panel& p))[MARKED_NAME_BYTES] {
  int s = g_lists.slot_of(p.marked_names);
  return s < 0 ? nullptr : g_lists.blocks[s].get();
}

int qx_allocfiles(Panel& p) {
  trace("qx_allocfiles");
  release_table(p.file_table);
  p.file_table = p.current_entry = p.first_shown = 0;
  p.entry_count = 0;
  int s = g_tables.free_slot([](const Panel& p) { return uint32_t{p.file_table}; });
  if (s < 0) return -1;
  auto* t = new (std::nothrow) FileTable{};
  if (!t) return -1;
  g_tables.blocks[s].reset(t);
  p.file_table = p.current_entry = p.first_shown = g_tables.take(s);
  p.total_size = p.files_read = 0;
  return 0;
}

void qx_freefiles(Panel& p) {
  trace("qx_freefiles");
  if (qx_getselfiles(p) != 0) panels_out_of_memory();
  release_table(p.file_table);
  p.file_table = p.current_entry = p.first_shown = 0;
  p.entry_count = 0;
  p.total_size = p.files_read = 0;
}

int qx_getselfiles(Panel& p) {
  trace("qx_getselfiles");
  qx_freeselfiles(p);
  const FileEntry* files = panel_files(p);
  const int n = panel_file_count(p);
  int marked = 0;
  for (int i = 0; i < n; ++i) marked += (files[i].flags & FE_MARKED) != 0;
  if (!marked) return 0;
  int s = g_lists.free_slot([](const Panel& p) { return uint32_t{p.marked_names}; });
  auto* names = s < 0 ? nullptr : new (std::nothrow) char[marked + 1][MARKED_NAME_BYTES]();
  if (!names) return -1;
  g_lists.blocks[s].reset(names);
  int k = 0;
  for (int i = 0; i < n; ++i)
    if (files[i].flags & FE_MARKED) std::memcpy(names[k++], files[i].name, sizeof files[i].name);
  p.marked_names = g_lists.take(s);
  p.marked_count = static_cast<uint16_t>(marked);
  return 0;
}

void qx_freeselfiles(Panel& p) {
  trace("qx_freeselfiles");
  int s = g_lists.slot_of(p.marked_names);
  if (s >= 0) {
    g_lists.blocks[s].reset();
    g_lists.refs[s] = 0;
  }
  p.marked_names = 0;
  p.marked_count = 0;
}

void qx_freeallfiles(int) {
  trace("qx_freeallfiles");
  for (Panel* p : ring_order()) {
    qx_freefiles(*p);
    qx_freeselfiles(*p);
    p->file_table = p->current_entry = p->first_shown = p->marked_names = 0;
    p->entry_count = p->marked_count = 0;
    p->total_size = p->files_read = 0;
  }
  // Blocks no panel refers to any more (a record overwritten by a load) go too.
  for (int s = 0; s < kSlots; ++s) {
    g_tables.blocks[s].reset();
    g_tables.refs[s] = 0;
    g_lists.blocks[s].reset();
    g_lists.refs[s] = 0;
  }
  panel_views_release();
  settings.state |= ST_REDRAW_ALL | ST_REREAD;
}
