// The tree cache: the node array of one drive, read from X:\TREEINFO.QXD or built by a scan.
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "ask.h"
#include "dos.h"
#include "walk.h"
#include "messages.h"
#include "msg_box.h"
#include "screen.h"
#include "settings.h"
#include "tree.h"
#include "tree_internal.h"

namespace {

constexpr int kMaxRecords = 65535;  // what 16-bit links can reach
constexpr int kMaxDepth = DOS_PATH_MAX / 2;
constexpr int kMaxPathBelowDrive = DOS_PATH_MAX - 2;

struct Tree {
  std::unique_ptr<TreeNode[]> nodes;
  std::vector<uint16_t> parent;
  int capacity = 0;
  int count = 0;
  char drive = 0;
  Panel* panel = nullptr;
  int limit = kMaxRecords;
};
Tree g;

char upper_drive(char c) {
  c = tree_upper(c);
  return c >= 'A' && c <= 'Z' ? c : 0;
}

std::string cache_path(char drive) { return std::string(1, drive) + ":\\TREEINFO.QXD"; }

// Asks for the largest buffer first and for nine tenths of the last request while that fails.
bool allocate() {
  g.nodes.reset();
  g.capacity = g.count = 0;
  for (size_t request = static_cast<size_t>(g.limit); request > 0; request = request / 10 * 9) {
    g.nodes.reset(new (std::nothrow) TreeNode[request]);
    if (g.nodes) {
      g.capacity = static_cast<int>(request);
      return true;
    }
    if (request < 10) break;
  }
  return false;
}

void build_parents() {
  g.parent.assign(static_cast<size_t>(g.count), 0);
  for (int i = 0; i < g.count; ++i) {
    const TreeNode& t = g.nodes[i];
    if (t.child) g.parent[t.child] = static_cast<uint16_t>(i);
    if (t.next) g.parent[t.next] = g.parent[i];
  }
}

// Takes only what a scan writes: the root first with an empty name and no sibling, every link
// forward and inside the count, the records in pre-order, every path within the DOS limit.
// Anything else could make the tree's loops run for ever or point outside the buffer.
bool well_formed(const TreeNode* n, int count) {
  if (count < 1 || n[0].name[0] != 0 || n[0].next != 0) return false;
  struct Pending {
    int node, parent_length;
  };
  std::vector<Pending> stack{{0, 0}};
  int expected = 0;
  while (!stack.empty()) {
    Pending p = stack.back();
    stack.pop_back();
    if (p.node != expected++) return false;
    const TreeNode& t = n[p.node];
    for (uint16_t link : {t.next, t.child})
      if (link != 0 && (link <= p.node || link >= count)) return false;
    int length = 0;
    if (p.node > 0) {
      int name = static_cast<int>(strnlen(t.name, 13));
      if (name == 0) return false;
      length = p.parent_length + 1 + name;
      if (length > kMaxPathBelowDrive) return false;
    }
    if (t.next) stack.push_back({t.next, p.parent_length});
    if (t.child) stack.push_back({t.child, length});
  }
  return expected == count;
}

void drop_file(const std::string& path) {
  if (dos_get_attr(path) < 0) return;
  dos_set_attr(path, 0);
  dos_delete(path);
}

// 1 read and well formed, 0 damaged or too large for the buffer, -1 unreadable.
int read_cache(const std::string& path) {
  bool notice = show_notice(message_text(MSG_READING_TREEINFO_QXD)) == 0;
  int result = -1;
  int h = dos_open(path, DOS_OPEN_READ);
  // Something other than a file in its place (a link is never followed): made again.
  if (h == -DOS_E_ACCESS_DENIED) result = 0;
  if (h >= 0) {
    int64_t size = dos_seek(h, 0, DOS_SEEK_END);
    dos_seek(h, 0, DOS_SEEK_SET);
    int64_t records = size / static_cast<int64_t>(sizeof(TreeNode));
    if (size < 0 || !allocate()) {
      result = -1;
    } else if (records < 1 || records > g.capacity) {
      result = 0;
    } else {
      int want = static_cast<int>(records * static_cast<int64_t>(sizeof(TreeNode)));
      auto* bytes = reinterpret_cast<char*>(g.nodes.get());
      int got = 0;
      for (int r; got < want && (r = dos_read(h, bytes + got, want - got)) > 0;) got += r;
      if (got == want) {
        g.count = static_cast<int>(records);
        for (int i = 0; i < g.count; ++i) g.nodes[i].name[13] = 0;
        result = well_formed(g.nodes.get(), g.count) ? 1 : 0;
      }
    }
    dos_close(h);
  }
  if (notice) win_close();
  return result;
}

struct Scan {
  bool window = false;
  bool full = false;
  int depth = -1;
  uint16_t last[kMaxDepth + 2] = {};  // the node of each depth on the current path
  uint16_t tail[kMaxDepth + 3] = {};  // the last child added under last[depth - 1]
};

void add_root() {
  g.nodes[0] = TreeNode{};
  g.count = 1;
}

// Each directory of the pre-order walk joins as the last child of the node last added one
// level up, which is its parent.
int scan_visit(const char* path, void* context) {
  Scan& s = *static_cast<Scan*>(context);
  std::string_view rest = std::string_view(path).substr(2);
  int depth = 0;
  std::string_view name;
  for (size_t i = 0; i < rest.size();) {
    size_t j = rest.find('\\', i);
    if (j == std::string_view::npos) j = rest.size();
    if (j > i) {
      ++depth;
      name = rest.substr(i, j - i);
    }
    i = j + 1;
  }
  name = name.substr(0, 13);
  std::string text = std::string(message_text(MSG_SCANNING_DIR)) + std::string(name);
  if (text.size() < 30) text.resize(30, ' ');
  if (!s.window) status_window(STATUS_OPEN, nullptr);
  s.window = true;
  status_progress(text.c_str());

  if (s.full) return 1;
  if (depth == 0) {
    if (g.count == 0) add_root();
    s.depth = 0;
    s.tail[1] = 0;
    return 0;
  }
  if (depth > s.depth + 1 || depth > kMaxDepth || g.count == 0) return 1;
  if (g.count >= g.capacity) {
    s.full = true;
    return 1;
  }
  const auto n = static_cast<uint16_t>(g.count++);
  TreeNode& t = g.nodes[n];
  t = TreeNode{};
  std::memcpy(t.name, name.data(), name.size());
  if (s.tail[depth]) g.nodes[s.tail[depth]].next = n;
  else g.nodes[s.last[depth - 1]].child = n;
  s.tail[depth] = n;
  s.last[depth] = n;
  s.tail[depth + 1] = 0;
  s.depth = depth;
  return 0;
}

void scan(char drive, Panel* panel) {
  const std::string path = cache_path(drive);
  // Without a cache file to keep it in, the tree is still shown.
  int h = dos_create(path, DOS_A_SYSTEM);
  if (!allocate()) {
    if (h >= 0) dos_discard(h);
    return;
  }
  Scan s;
  const char root[] = {drive, ':', '\\', 0};
  walk_tree(root, scan_visit, &s);
  if (g.count == 0) add_root();
  if (!s.window) status_window(STATUS_OPEN, nullptr);
  status_window(STATUS_SHOW, (std::string(message_text(MSG_SAVE_FILE)) + "TREEINFO.QXD").c_str());
  const int bytes = g.count * static_cast<int>(sizeof(TreeNode));
  // A tree cut short by the buffer is shown but never kept: the next view scans again.
  if (h >= 0) {
    const bool written = !s.full && dos_write(h, g.nodes.get(), bytes) == bytes;
    if (written) dos_close(h);
    else dos_discard(h);
  }
  status_window(STATUS_CLOSE, nullptr);
  build_parents();
  g.drive = drive;
  g.panel = panel;
  if (s.full)
    msg_box(&alert_spec, message_text(MSG_FEW_FILES_LOST), message_text(MSG_OK_BUTTON), 0);
}

}  // namespace

char tree_drive() { return g.drive; }
int tree_count() { return g.drive ? g.count : 0; }
const TreeNode* tree_nodes() { return g.drive ? g.nodes.get() : nullptr; }

void tree_set_capacity(int records) {
  g.limit = records < 1 ? 1 : records > kMaxRecords ? kMaxRecords : records;
}

uint16_t tree_parent(int i) {
  return i >= 0 && i < static_cast<int>(g.parent.size()) ? g.parent[i] : 0;
}

int node_name_length(int i) {
  return g.drive && i >= 0 && i < g.count ? static_cast<int>(strnlen(g.nodes[i].name, 13)) : 0;
}

Panel* tree_steered_panel(Panel* panel) {
  if (!panel) panel = active_panel();
  if (panel->flags & PF_FILE_LIST) return panel;
  for (Panel* q = ring_prev(panel); q != panel; q = ring_prev(q))
    if ((q->flags & PF_ON) && (q->flags & PF_FILE_LIST)) return q;
  return panel;
}

void tree_forget() {
  g.nodes.reset();
  g.parent.clear();
  g.capacity = g.count = 0;
  g.drive = 0;
  g.panel = nullptr;
}

void tree_load(bool build, Panel* panel) {
  char drive = upper_drive(tree_steered_panel(panel)->path[0]);
  if (!drive || g.drive == drive) return;
  tree_forget();
  const std::string path = cache_path(drive);
  if (dos_get_attr(path) >= 0) {
    int r = read_cache(path);
    if (r == 1) {
      build_parents();
      g.drive = drive;
      g.panel = panel;
      return;
    }
    tree_forget();
    if (r < 0) return;
    drop_file(path);
  }
  if (build) scan(drive, panel);
}

int tree_cache_drop(const char* path) {
  // A path without a drive was resolved on the current drive: that is whose tree changed.
  char drive = path && path[0] && path[1] == ':' ? upper_drive(path[0]) : 0;
  if (!drive) drive = static_cast<char>('A' + dos_get_drive());
  const std::string file = cache_path(drive);
  int r = dos_get_attr(file);
  if (r >= 0) {
    dos_set_attr(file, 0);
    dos_delete(file);
    r = 0;
  }
  tree_forget();
  return r;
}

int node_path(int n, char* out, size_t size) {
  if (!out || !g.drive || n < 0 || n >= g.count) return -1;
  size_t length = strnlen(out, size);
  uint16_t chain[kMaxDepth + 1];
  int depth = 0;
  for (int i = n; i != 0 && depth <= kMaxDepth; i = g.parent[i]) chain[depth++] = static_cast<uint16_t>(i);
  for (int d = depth - 1; d >= 0; --d) {
    size_t name = strnlen(g.nodes[chain[d]].name, 13);
    if (length + 1 + name >= size) return -1;
    out[length++] = '\\';
    std::memcpy(out + length, g.nodes[chain[d]].name, name);
    length += name;
  }
  if (length >= size) return -1;
  out[length] = 0;
  return static_cast<int>(length);
}
