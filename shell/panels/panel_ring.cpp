// Relations between the panels of the ring, and the guarded disk calls they make.
#include <algorithm>

#include "panels.h"
#include "panels_internal.h"
#include "settings.h"

Panel* next_panel_on(const Panel& p) {
  Panel* q = ring_next(&p);
  for (int i = 0; i < PANEL_COUNT && q != &p; ++i, q = ring_next(q))
    if (q->flags & PF_ON) return q;
  return const_cast<Panel*>(&p);
}

Panel* prev_panel_on(const Panel& p) {
  Panel* q = ring_prev(&p);
  for (int i = 0; i < PANEL_COUNT && q != &p; ++i, q = ring_prev(q))
    if (q->flags & PF_ON) return q;
  return const_cast<Panel*>(&p);
}

Panel* described_panel(const Panel& p) {
  if (p.flags & PF_FILE_LIST) return const_cast<Panel*>(&p);
  return prev_panel_on(p);
}

int panel_position(const Panel& p) {
  auto order = ring_order();
  for (int i = 0; i < PANEL_COUNT; ++i)
    if (order[i] == &p) return i;
  return 0;
}

bool panel_overlaps(const Panel& p) {
  const WindowSpec& a = p.window;
  for (const Panel& o : panel_records) {
    if (&o == &p || !(o.flags & PF_ON)) continue;
    const WindowSpec& b = o.window;
    if (a.top <= b.bottom && b.top <= a.bottom && a.left <= b.right && b.left <= a.right)
      return true;
  }
  return false;
}

bool panel_is_root(const Panel& p) { return p.path[0] && p.path[1] == ':' && !p.path[3]; }

bool panel_shows_files(const Panel& p) {
  return (p.flags & PF_ON) && (p.flags & PF_FILE_LIST) && (settings.options & OPT_PANELS_ON);
}

const char* panels_active_path() { return active_panel()->path; }

void guard_begin() { settings.options &= ~(OPT_ERROR_BOX | OPT_DISK_ERROR); }

bool guard_end(int result) {
  settings.options |= OPT_ERROR_BOX;
  const int e = -result;
  const bool critical = (e >= DOS_E_CRITICAL_BASE && e <= DOS_E_CRITICAL_BASE + 12) ||
                        e == DOS_E_FAIL_CRITICAL;
  return (settings.options & OPT_DISK_ERROR) || critical;
}

int retry_dialog(Panel& p) {
  return panel_hooks.disk_retry_dialog ? panel_hooks.disk_retry_dialog(p) : 0;
}
