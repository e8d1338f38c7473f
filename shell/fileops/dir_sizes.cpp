// Directory sizes: the bytes of all files below a directory.
#include <cstring>
#include <string>

#include "ask.h"
#include "dos.h"
#include "fileops.h"
#include "messages.h"
#include "settings.h"

namespace {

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
  std::string text = std::string(message_text(119)) + name + "\"";
  if (text.size() < 35) text.resize(35, ' ');
  if (!window_open) {
    status_window(STATUS_OPEN, nullptr);
    window_open = true;
  }
  status_progress(text.c_str());
  return dir_tree_size(path);
}
