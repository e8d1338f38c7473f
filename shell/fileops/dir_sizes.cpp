// Directory sizes: the bytes of all files below a directory.
#include <cstring>
#include <string>

#include "ask.h"
#include "dos.h"
#include "fileops.h"
#include "walk.h"
#include "messages.h"
#include "panels.h"
#include "settings.h"

namespace {

// Adds up file sizes over a tree walk and stores the totals in a panel's directory entries.
// calc_dir_sizes picks the entries, calc_dir_size shows the name being measured, and dir_tree_size
// hands the address of its local total to the walk, which brings it back here as the context
// pointer.
int add_size(const char*, const DosFind& f, void* context) {
  if (!(f.attr & (DOS_A_DIR | DOS_A_VOLUME))) *static_cast<uint64_t*>(context) += f.size64;
  return 0;
}

}  // namespace

uint64_t dir_tree_size(const char* path) {
  uint64_t total = 0;
  walk_entries(path, DOS_A_ALL | DOS_FIND_SIZES, add_size, &total);
  return total;
}

uint64_t calc_dir_size(const char* dir, const char* name, bool& window_open) {
  if (!name || name[0] == '.') return 0;
  char path[DOS_PATH_BUF + 14];
  std::snprintf(path, sizeof path, "%s", dir ? dir : "");
  if (path_append(path, name) != 0) return 0;
  // Padded so that the window does not flicker between names of different lengths.
  std::string text = std::string(message_text(MSG_CALCULATING_SIZE_OF)) + name + "\"";
  if (text.size() < 35) text.resize(35, ' ');
  if (!window_open) {
    status_window(STATUS_OPEN, nullptr);
    window_open = true;
  }
  status_progress(text.c_str());
  return dir_tree_size(path);
}

void calc_dir_sizes(Panel& p, FileEntry* only) {
  FileEntry* files = panel_files(p);
  if (!files) return;
  p.flags |= PF_DIR_SIZES;
  bool open = false;
  const int n = panel_file_count(p);
  for (int i = 0; i < n; ++i) {
    FileEntry& e = files[i];
    // The filter compares addresses, so `only` must point into this panel's own table; a copy of
    // an entry would match nothing.
    if (!(e.attr & DOS_A_DIR) || (only && &e != only)) continue;
    e.size = e.name[0] == '.' ? 0 : calc_dir_size(p.path, e.name, open);
  }
  // The flag is still false when no directory was measured, and then there is no window to close.
  if (open) status_window(STATUS_CLOSE, nullptr);
  if (!(settings.options & OPT_SUBDIR_SIZES)) p.flags |= PF_REDRAW;
}
