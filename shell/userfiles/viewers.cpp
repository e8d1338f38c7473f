#include "viewers.h"

#include <cstring>
#include <vector>

#include "commands.h"
#include "dos.h"
#include "file_table.h"
#include "handover.h"
#include "match_wild.h"
#include "settings.h"

namespace {

constexpr ViewerRow kViewers[] = {
    {"123", "123VIEW.EXE", 0},  {"DBF", "DBVIEW.EXE", 0},   {"PDX", "PARAVIEW.EXE", 0},
    {"PCX", "PCXVIEW.EXE", 0},  {"PCC", "PCXVIEW.EXE", 0},  {"RBF", "RBVIEW.EXE", 0},
    {"REF", "REFVIEW.EXE", 0},  {"OBJ", "LIBVIEW.EXE", 1},  {"LIB", "LIBVIEW.EXE", 3},
    {"ARC", "ARCVIEW.EXE", 3},  {"ZIP", "ARCVIEW.EXE", 3},  {"LZH", "ARCVIEW.EXE", 3},
    {"ICE", "ARCVIEW.EXE", 3},  {"*", "WPVIEW.EXE", 0},
};

// Where the last viewer was found ("" for none): the next one is tried there first.
std::string g_viewer_dir;

std::string joined(const std::string& dir, const char* name) {
  char path[DOS_PATH_BUF + 16];
  std::snprintf(path, sizeof path, "%s", dir.c_str());
  if (path_append(path, name) != 0) return {};
  return path;
}

bool is_file(const std::string& path) {
  int a = path.empty() ? -1 : dos_get_attr(path);
  return a >= 0 && !(a & 0x10);
}

std::string dir_of(const std::string& path) {
  size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

constexpr HandoverAddress kViewerBlock{0x9000, 0};

// The block's address as a viewer of the old kind reads it: the linear address, in decimal,
// of a block that the shell writes out for it.
std::string block_address() {
  const HandoverAddress a = kViewerBlock;
  uint8_t block[HANDOVER_BLOCK_SIZE];
  std::memcpy(block, &settings, sizeof block);
  handover_write(a, block);
  return std::to_string(a.segment * 16u + a.offset);
}

}  // namespace

const ViewerRow* viewer_for(std::string_view ext) {
  const std::string e(ext.empty() ? "*" : ext);
  for (const ViewerRow& r : kViewers)
    if (match_wild(e.c_str(), r.pattern) == 1 || (e == "*" && std::strcmp(r.pattern, "*") == 0))
      return &r;
  return nullptr;
}

std::string find_program(const char* program, const std::string& first_dir,
                         std::initializer_list<const char*> lists) {
  if (std::string p = joined(first_dir, program); is_file(p)) return p;
  for (const char* var : lists) {
    std::string value;
    if (dos_getenv(var, value) < 0) continue;
    // Host directories that no drive holds are left out of a list given in host form.
    const char sep = value.starts_with('/') ? ':' : ';';
    size_t start = 0;
    while (start <= value.size()) {
      size_t end = value.find(sep, start);
      if (end == std::string::npos) end = value.size();
      std::string dir = value.substr(start, end - start);
      start = end + 1;
      if (dir.starts_with('/')) {
        char dos[DOS_PATH_BUF];
        if (dos_from_host(dir, dos, sizeof dos) <= 0) continue;
        dir = dos;
      }
      if (!dir.empty())
        if (std::string p = joined(dir, program); is_file(p)) return p;
    }
  }
  return {};
}

bool run_viewer(const std::string& path, const std::string& current_dir, int mode) {
  if (mode == 2) return false;
  size_t slash = path.rfind('\\');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  const ViewerRow* row = viewer_for(dot == std::string::npos ? "" : name.substr(dot + 1));
  if (!row) return false;
  if (row->flags & VIEWER_RELEASE_TABLES) {
    qx_freeallfiles(1);
    settings.state |= ST_REREAD;
  }
  std::vector<std::string> args{path};
  // The block handed to the viewer is its own only while it runs.
  struct BlockGone {
    bool written = false;
    ~BlockGone() {
      if (written) handover_remove(kViewerBlock);
    }
  } block_gone;
  if (row->flags & VIEWER_BLOCK_ADDRESS) {
    args.push_back(block_address());
    block_gone.written = true;
  }
  auto start = [&](const std::string& program) {
    std::string notice = program + "@" + path;
    settings.state |= ST_REDRAW_ALL;
    return run_direct(program, args, notice.c_str()) == 0;
  };
  if (!g_viewer_dir.empty()) {
    if (start(joined(g_viewer_dir, row->program))) return true;
    g_viewer_dir.clear();
  }
  std::string program = find_program(row->program, current_dir, {"QX", "PATH", "QXVIEW"});
  if (program.empty()) return false;
  g_viewer_dir = dir_of(program);
  if (start(program)) return true;
  // A viewer that cannot start is not tried again.
  g_viewer_dir.clear();
  return false;
}

void remove_left_viewer_block(bool handover, HandoverAddress in_use) {
  if (handover && in_use.segment == kViewerBlock.segment && in_use.offset == kViewerBlock.offset)
    return;
  handover_remove(kViewerBlock);
}

void forget_viewer_dir() { g_viewer_dir.clear(); }
