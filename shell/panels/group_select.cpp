// Marking by a wildcard mask (grey + and -), with the panel's history of eight masks.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "edit_line.h"
#include "match_wild.h"
#include "messages.h"
#include "panel_commands.h"
#include "panels.h"
#include "panels_internal.h"
#include "settings.h"
#include "ui_hooks.h"

namespace {

int history_count(const Panel& p) {
  int n = 0;
  while (n < MASK_HISTORY_SLOTS && p.mask_history[n][0]) ++n;
  return n;
}

void copy_mask(char (&out)[MASK_BYTES], std::string_view mask) {
  std::memset(out, 0, sizeof out);
  std::memcpy(out, mask.data(), std::min<size_t>(mask.size(), MASK_BYTES - 1));
}

// The mask dialog over the panel; false on Esc.
bool ask_mask(Panel& p, bool select, char (&mask)[MASK_BYTES]) {
  const char* text = message_text(select ? MSG_SELECT_THE_FILES : MSG_UNSELECT_THE_FILES);
  const UiColours k = ui_colours();
  const int top = p.window.top, left = p.window.left;
  WindowSpec box{};
  box.frame_style = FRAME_DOUBLE;
  spec_set_title(box, message_text(select ? MSG_SELECT : MSG_UNSELECT));
  box.body_bg = box.frame_bg = box.title_bg = k.message_bg;
  box.body_fg = box.frame_fg = box.title_fg = k.message_fg;
  box.fill_char = ' ';
  box.top = static_cast<uint8_t>(top + 4);
  box.bottom = static_cast<uint8_t>(top + 7);
  box.left = static_cast<uint8_t>(left + 6);
  box.right = static_cast<uint8_t>(left + 10 + static_cast<int>(std::strlen(text)));
  const bool opened = win_open(SAVE_WHOLE, &box) == 0;
  win_text_own(&box, 1, 2, text, 0);
  std::memcpy(mask, p.group_mask, MASK_BYTES);
  mask[MASK_BYTES - 1] = 0;
  EditLine line{mask, MASK_BYTES - 1, static_cast<uint16_t>(box.top + 2),
                static_cast<uint8_t>(box.left + 2), static_cast<uint8_t>(box.left + 13),
                k.edit_bg, k.message_fg, EL_GREY_SPECIAL | EL_PRESELECT};
  if (!k.color_scheme) std::swap(line.bg, line.fg);
  // Grey + and - step back through the history; past the oldest comes "*.*".
  const int count = history_count(p);
  int step = 0;
  int r;
  for (;;) {
    EventRecord ev{};
    r = edit_line(&line, &ev);
    const int key = ev.code & ~EV_SHIFT;
    if (r != -2 || (key != EV_PLUS && key != EV_MINUS)) break;
    step = step % (count + 1) + 1;
    copy_mask(mask, step <= count ? std::string_view(p.mask_history[count - step]) : "*.*");
  }
  if (opened) win_close();
  return r != -1;
}

}  // namespace

void mask_history_add(Panel& p, const char* mask) {
  if (!mask || !*mask) return;
  auto& h = p.mask_history;
  int n = history_count(p);
  for (int i = 0; i < n; ++i)
    if (std::strncmp(h[i], mask, MASK_BYTES) == 0) {
      std::memmove(h[i], h[i + 1], static_cast<size_t>(n - i - 1) * MASK_BYTES);
      std::memset(h[--n], 0, MASK_BYTES);
      break;
    }
  if (n == MASK_HISTORY_SLOTS) {
    std::memmove(h[0], h[1], (MASK_HISTORY_SLOTS - 1) * MASK_BYTES);
    --n;
  }
  copy_mask(h[n], mask);
}

void panel_group_select(Panel* pp, int mode) {
  Panel& p = pp ? *pp : *active_panel();
  if (panel_file_count(p) == 0) return;
  settings.state |= ST_SYNC_DIR | ST_REDRAW_CMDLINE;
  if (!panel_takes_commands(p)) return;
  const bool dirs = mode >= 2, select = (mode & 1) != 0;
  char mask[MASK_BYTES];
  if (!ask_mask(p, select, mask)) return;
  mask_history_add(p, mask);
  copy_mask(p.group_mask, mask);
  FileEntry* files = panel_files(p);
  for (int i = 0; i < panel_file_count(p); ++i) {
    FileEntry& e = files[i];
    // ".." is never marked: a file operation would take the parent along.
    if (std::strcmp(e.name, "..") == 0) continue;
    if ((e.attr & DOS_A_DIR) && !dirs) continue;
    if (match_wild(e.name, mask) != 1) continue;
    if (select) e.flags |= FE_MARKED;
    else e.flags &= ~FE_MARKED;
  }
  p.flags |= PF_REDRAW;
  setup_auto_save();
}

void group_select_plus() { panel_group_select(nullptr, GROUP_SELECT); }
void group_select_minus() { panel_group_select(nullptr, GROUP_UNSELECT); }
void group_select_plus_dirs() { panel_group_select(nullptr, GROUP_SELECT_DIRS); }
void group_select_minus_dirs() { panel_group_select(nullptr, GROUP_UNSELECT_DIRS); }
