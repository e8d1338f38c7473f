// The view modes the panels show but do not own: the tree and the quick view belong to the
// tree layer above, which registers what each does at start. A mode with no record is drawn
// empty, as a panel without the layer that owns it.
#pragma once

#include "panel.h"

struct ViewModeRecord {
  // Draws the view; draw_only when the panel is not the active one (else it runs until the
  // user leaves it).
  void (*draw)(Panel& p, bool draw_only) = nullptr;
  // After any panel's view mode or drive changed.
  void (*refresh)(Panel& p) = nullptr;
  // After the current entry of the file panel `files` moved.
  void (*follow)(Panel& files) = nullptr;
  // Every file table was released.
  void (*release)() = nullptr;
};

// The record of a view mode (VIEW_TREE, VIEW_QUICK); an empty record removes it.
void panels_register_view(int mode, const ViewModeRecord& view);
// Every record removed, as before start.
void panels_clear_views();

// The view of p's mode draws itself, when it has a record.
void panel_view_draw(Panel& p, bool draw_only);
// Each registered view hears of the change.
void panel_views_refresh(Panel& p);
void panel_views_follow(Panel& files);
void panel_views_release();
