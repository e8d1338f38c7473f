// Open boxes at a new screen size: the screen under them is laid out again, each box's saved
// screen is taken again and each box is drawn again by its owners, bottom box first.
#include <algorithm>
#include <vector>

#include "ui_hooks.h"
#include "ui_state.h"

namespace {

std::vector<BoxRedraw*> g_redraws;  // oldest first
BoxNode* g_redrawing = nullptr;     // the box whose owners draw it now
bool g_box_drawn = false;           // an owner of that box drew the box itself

int screen_cell_count() { return static_cast<int>(screen_image_bytes() / 2); }

}  // namespace

BoxRedraw::BoxRedraw(std::function<void()> redraw)
    : redraw_(std::move(redraw)), at_(box_current()) {
  g_redraws.push_back(this);
}

BoxRedraw::~BoxRedraw() { std::erase(g_redraws, this); }

void win_redraw(const WindowSpec* spec) {
  g_box_drawn = true;
  // A box that no longer reaches the screen at all is left undrawn: never a complaint in the
  // corner, never a cell outside.
  if (!spec || !box_spec_valid(*spec)) return;
  win_open(SAVE_NONE, spec);
  if (g_redrawing && g_redrawing != box_base() && g_redrawing->spec.top != 0)
    g_redrawing->spec = *spec;
}

void boxes_follow_size() {
  BoxNode* base = box_base();
  BoxNode* top = box_current();
  // With nothing open the shell's own wait lays the screen out; a redraw that waits for input
  // itself never starts another.
  if (!base || !top || (top == base && g_redraws.empty()) || g_redrawing) return;
  // What shows now, kept at the top left by the resize: the cells of boxes no owner redraws.
  uint8_t* before = new_buffer();
  const int cells = screen_cell_count();
  if (before) copy_cells(before, screen_cells(), cells);
  if (ui_hooks.lay_out_screen) ui_hooks.lay_out_screen();
  const std::vector<BoxRedraw*> redraws = g_redraws;  // an owner may end while it draws
  auto draw_owners = [&](BoxNode* n) {
    g_redrawing = n;
    g_box_drawn = false;
    for (BoxRedraw* r : redraws)
      if (r->at_ == n && std::find(g_redraws.begin(), g_redraws.end(), r) != g_redraws.end())
        r->redraw_();
    g_redrawing = nullptr;
    return g_box_drawn;
  };
  draw_owners(base);
  for (BoxNode* n = base->next; n && n->prev != top; n = n->next) {
    const bool whole = n->spec.top == 0;
    copy_cells(n->buffer, screen_cells(), cells);
    n->flags |= BOX_WHOLE_SCREEN;
    if (draw_owners(n) || !before) continue;
    // Nobody draws the box itself: its cells stay where they were, and what its owners draw
    // in it (an input line, a list) goes over them again.
    if (whole) copy_cells(screen_cells(), before, cells);
    else copy_box_rect(screen_cells(), before, n->spec);
    draw_owners(n);
  }
  free_buffer(before);
}
