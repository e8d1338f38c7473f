// Ctrl-U: two windows exchange what they show.
#include <algorithm>
#include <utility>

#include "panels.h"
#include "settings.h"
#include "trace.h"

namespace {

template <size_t N>
void swap_text(char (&a)[N], char (&b)[N]) {
  char t[N];
  std::copy(a, a + N, t);
  std::copy(b, b + N, a);
  std::copy(t, t + N, b);
}

}  // namespace

void qx_swap_window() {
  trace("qx_swap_window");
  Panel& a = *active_panel();
  Panel& b = *next_panel_on(a);
  if (&a == &b) return;
  // Packed fields are copied, never bound to references.
#define SWAP_FIELD(f) \
  do {                \
    auto t = a.f;     \
    a.f = b.f;        \
    b.f = t;          \
  } while (0)
  SWAP_FIELD(drive);
  swap_text(a.title, b.title);
  swap_text(a.path, b.path);
  swap_text(a.filter_mask, b.filter_mask);
  swap_text(a.group_mask, b.group_mask);
  SWAP_FIELD(view_mode);
  SWAP_FIELD(sort_mode);
  SWAP_FIELD(prev_view_mode);
  // The window's own placement stays with the window, like its geometry.
  constexpr uint32_t kWindow = PF_USER_POSITIONED | PF_MOVING;
  const uint32_t fa = a.flags, fb = b.flags;
  a.flags = (fb & ~kWindow) | (fa & kWindow);
  b.flags = (fa & ~kWindow) | (fb & kWindow);
  SWAP_FIELD(current_entry);
  SWAP_FIELD(file_table);
  SWAP_FIELD(first_shown);
  SWAP_FIELD(marked_names);
  SWAP_FIELD(entry_count);
  SWAP_FIELD(marked_count);
  SWAP_FIELD(total_size);
  SWAP_FIELD(files_read);
  SWAP_FIELD(disk);
  SWAP_FIELD(filter_kind);
#undef SWAP_FIELD
  // The label and boot facts describe the drive, so they follow it to its new position.
  const int pa = panel_position(a), pb = panel_position(b);
  swap_text(volume_labels[pa], volume_labels[pb]);
  std::swap(boot_facts[pa], boot_facts[pb]);
  settings.active_panel = panel_ref(&b);
  panel_geometry();
  a.flags |= PF_REDRAW;
  b.flags |= PF_REDRAW;
}
