#include "panel_views.h"

#include <array>

namespace {

// Indexed by the view mode; the file lists and the info view stay empty.
std::array<ViewModeRecord, 8> g_views{};

}  // namespace

void panels_register_view(int mode, const ViewModeRecord& view) {
  if (mode >= 0 && mode < static_cast<int>(g_views.size())) g_views[static_cast<size_t>(mode)] = view;
}

void panels_clear_views() { g_views = {}; }

void panel_view_draw(Panel& p, bool draw_only) {
  if (p.view_mode >= g_views.size()) return;
  if (auto draw = g_views[p.view_mode].draw) draw(p, draw_only);
}

void panel_views_refresh(Panel& p) {
  for (const ViewModeRecord& v : g_views)
    if (v.refresh) v.refresh(p);
}

void panel_views_follow(Panel& files) {
  for (const ViewModeRecord& v : g_views)
    if (v.follow) v.follow(files);
}

void panel_views_release() {
  for (const ViewModeRecord& v : g_views)
    if (v.release) v.release();
}
