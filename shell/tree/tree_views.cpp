/*
 * Hands the panel code the callbacks that draw and manage two views.
 */
#include "panels.h"
#include "quick.h"
#include "tree.h"

void tree_register_views() {
  panels_register_view(VIEW_TREE, {.draw = tree_panel_view, .refresh = tree_refresh, .release = tree_forget});
  panels_register_view(VIEW_QUICK, {.draw = quick_view, .follow = quick_view_follow});
}
