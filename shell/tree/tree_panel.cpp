// The tree as a panel view: the bar steers the neighbouring file panel.
#include <cstdio>
#include <cstring>

#include "dos.h"
#include "input.h"
#include "messages.h"
#include "panels.h"
#include "pc.h"
#include "screen.h"
#include "settings.h"
#include "tree.h"
#include "tree_internal.h"

namespace {

struct PanelView {
  Panel* panel;
  WindowSpec box;
  int followed;  // the line the steered panel went to last, -1 before any
};
PanelView* g_view = nullptr;

int box_height(const WindowSpec& w) {
  return w.frame_style == FRAME_NONE ? w.bottom - w.top + 1 : w.bottom - w.top - 1;
}

void line_path(int line, char* full, size_t size) {
  std::snprintf(full, size, "%c:", tree_drive());
  node_path(line, full, size);
  if (std::strlen(full) == 2) std::strcat(full, "\\");
}

void draw_mini_path(int line) {
  if (!(settings.options & OPT_MINI_STATUS)) return;
  const WindowSpec& w = g_view->panel->window;
  char full[DOS_PATH_BUF + 2];
  line_path(line, full, sizeof full);
  win_text_own(&w, w.bottom - w.top - 1, 1, full, TX_PAD | (w.right - w.left - 1));
}

// The steered file panel goes to the directory of a line and shows it at once.
void follow(int line) {
  Panel* files = tree_steered_panel(g_view->panel);
  if (files == g_view->panel) return;
  char full[DOS_PATH_BUF + 2];
  line_path(line, full, sizeof full);
  std::snprintf(files->path, sizeof files->path, "%s", full);
  panel_make_dir_current(*files);
  files->flags |= PF_REREAD | PF_REDRAW;
  qx_drawwindow(*files);
  g_view->followed = line;
}

// Before each wait: the path under the list and, with "Auto change dir", the file panel
// follows the bar once it rests for about 0.3 seconds.
int idle_check(ListSpec* list) {
  if (!g_view) return 0;
  draw_mini_path(list->current);
  if (!(settings.options & OPT_AUTO_CHANGE_DIR) || list->current == g_view->followed) return 0;
  if (input_rests(300)) follow(list->current);
  return 0;
}

}  // namespace

void tree_panel_view(Panel& p, bool draw_only) {
  tree_load(true, &p);
  if (!tree_drive()) return;
  TreeLines tl;
  const int n = tree_build_lines(tl);

  PanelView view{&p, p.window, -1};
  WindowSpec& box = view.box;
  if (settings.options & OPT_MINI_STATUS) {
    // Inside the panel's frame, above the line that divides off the path.
    box.frame_style = FRAME_NONE;
    box.title = 0;
    box.top = static_cast<uint8_t>(p.window.top + 1);
    box.bottom = static_cast<uint8_t>(p.window.bottom - 3);
    box.left = static_cast<uint8_t>(p.window.left + 1);
    box.right = static_cast<uint8_t>(p.window.right - 1);
  } else {
    box.frame_style = FRAME_DOUBLE;
    spec_set_title(box, message_text(MSG_TREE));
  }
  PanelView* outer = g_view;
  g_view = &view;

  const bool colour = settings.colour_scheme == SCHEME_COLOR;
  ListSpec list{};
  list.box = &box;
  list.items = tl.lines.data();
  list.count = static_cast<uint16_t>(n);
  list.bar_bg = colour ? (draw_only ? p.window.body_bg : p.current_bg) : 7;
  list.bar_fg = colour ? p.marked_fg : 0;
  const int line = tree_line_of_path(tree_steered_panel(&p)->path);
  const int page = box_height(box) - 2;
  list.current = static_cast<uint16_t>(line);
  list.top = static_cast<uint16_t>(line < page ? 0 : line - page / 2);
  const uint16_t kBase = PL_ON_SCREEN | PL_KEEP_OPEN | PL_KEEP_BAR | (tl.host ? PL_HOST_TEXT : 0);

  EventRecord ev{};
  if (draw_only) {
    draw_mini_path(list.current);
    ev.kind = KIND_SPECIAL;
    ev.code = EV_ESC;
    list.flags = kBase | PL_REDRAW | PL_FIRST_EVENT;
    pick_list(&list, &ev);
    g_view = outer;
    return;
  }

  list.idle_check = idle_check;
  uint16_t redraw = PL_REDRAW;
  for (;;) {
    list.flags = kBase | redraw;
    redraw = 0;
    const int r = pick_list(&list, &ev);
    if (pc_input_closed()) break;
    if (r == PL_CHOSEN) {
      if (!settings.command_line[0]) follow(list.current);
    } else if (r == PL_CLICK_OUTSIDE || r == PL_KEY) {
      // Tab, function keys, typed characters and clicks elsewhere belong to the main loop.
      push_event(&ev);
      break;
    }
  }
  g_view = outer;
}

void tree_refresh(Panel& p) {
  // A tree held for another drive than the one this panel now shows is of no more use.
  const char held = tree_drive();
  if (held && tree_upper(tree_steered_panel(&p)->path[0]) != held) tree_forget();
}
