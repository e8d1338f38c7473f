// The tree as text lines, one per node, and the line of a path.
#include <cstring>
#include <string>
#include <string_view>

#include "cp866.h"
#include "tree.h"
#include "tree_internal.h"

namespace {

constexpr char kBar[] = "\xB3  ";                // │
constexpr char kBranch[] = "\xC3\xC4\xC4";       // ├──
constexpr char kLastBranch[] = "\xC0\xC4\xC4";   // └──
// Each level of a path takes at least two characters, a separator and a one-letter name, which
// bounds the depth.
constexpr int kMaxDepth = DOS_PATH_MAX / 2 + 1;

void append(std::vector<char>& text, std::string_view s) { text.insert(text.end(), s.begin(), s.end()); }

}  // namespace

// Line i belongs to node i, so a line number serves as a node number elsewhere. The pointers in
// out.lines lead into out.text, which must not change while they are in use.
int tree_build_lines(TreeLines& out) {
  out.text.clear();
  out.lines.clear();
  const int n = tree_count();
  const TreeNode* nodes = tree_nodes();
  if (n == 0 || !nodes) return 0;
  out.host = false;
  // A single host name is enough to turn the whole text into UTF-8.
  for (int i = 1; i < n && !out.host; ++i) out.host = !tree_shown_name(i).empty();
  // In host text every piece is UTF-8.
  auto put = [&](std::string_view s) { append(out.text, out.host ? cp866_to_utf8(s) : std::string(s)); };
  std::vector<size_t> starts;
  starts.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Offsets are kept first because the growing text may move in memory; they become pointers
    // once it is complete.
    starts.push_back(out.text.size());
    if (i == 0) {
      out.text.push_back('\\');
    } else {
      // The ancestors below the root, nearest first.
      int chain[kMaxDepth];
      int depth = 0;
      for (int a = tree_parent(i); a != 0 && depth < kMaxDepth; a = tree_parent(a)) chain[depth++] = a;
      // An ancestor with a later sibling needs its bar carried down past this line; under a last
      // child there are blanks.
      for (int d = depth - 1; d >= 0; --d) put(nodes[chain[d]].next ? kBar : "   ");
      put(nodes[i].next ? kBranch : kLastBranch);
      const std::string_view host = tree_shown_name(i);
      if (!host.empty()) append(out.text, host);
      else put(std::string_view(nodes[i].name, static_cast<size_t>(node_name_length(i))));
    }
    out.text.push_back(0);
  }
  out.lines.reserve(starts.size());
  for (size_t s : starts) out.lines.push_back(out.text.data() + s);
  return n;
}

// Compares without regard to case; 0, the root's line, is also the answer for an unknown path or
// one as short as C:\.
int tree_line_of_path(const char* path) {
  if (!path || std::strlen(path) <= 3 || !tree_drive()) return 0;
  std::string_view want(path);
  for (int i = 1; i < tree_count(); ++i) {
    char full[DOS_PATH_BUF + 2] = {tree_drive(), ':', 0};
    if (node_path(i, full, sizeof full) > 0 && same_text(full, want)) return i;
  }
  return 0;
}
