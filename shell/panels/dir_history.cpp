// The history of the directories the panels showed, and its picker.
#include <cstring>
#include <string>

#include "input.h"
#include "messages.h"
#include "panel_text.h"
#include "panels.h"
#include "panels_internal.h"
#include "pick_list.h"
#include "settings.h"

namespace {

// Slots are filled from the front, oldest first, and the first empty one ends the list.
auto& slots() { return settings.dir_history; }

// The history slot's text without reading past its field.
size_t slot_len(int i) { return strnlen(slots()[i], DIR_HISTORY_BYTES); }

void go_to(const char* path) {
  Panel& p = *active_panel();
  // Counts from 1, so "c:" gives 3, while panel_set_drive takes the number counted from 0.
  const int drive = cp866_to_upper(static_cast<uint8_t>(path[0])) - 'A' + 1;
  if (drive != p.drive) panel_set_drive(p, drive - 1);
  guard_begin();
  int r = dos_chdir(path);
  guard_end(r);
  p.flags |= PF_REREAD | PF_REDRAW;
  // Runs whether or not the change succeeded, so the panel follows the directory that is current
  // now.
  panel_take_current_dir(p);
  setup_auto_save();
}

}  // namespace

void record_directory(const Panel& p) {
  char path[DIR_HISTORY_BYTES];
  const size_t len = strnlen(p.path, sizeof p.path);
  // A root is not worth a slot; a path that does not fit its slot is not recorded.
  if (len <= 3 || len >= sizeof path) return;
  // Upper case lets the byte comparison below find the same directory in another case; `<=` copies
  // the final zero too.
  for (size_t i = 0; i <= len; ++i) path[i] = static_cast<char>(cp866_to_upper(static_cast<uint8_t>(p.path[i])));
  int filled = 0;
  while (filled < DIR_HISTORY_SLOTS && slots()[filled][0]) ++filled;
  int drop = -1;
  for (int i = 0; i < filled; ++i)
    if (slot_len(i) == len && std::memcmp(slots()[i], path, len) == 0) drop = i;
  // A full list without a match gives up its oldest slot.
  if (drop < 0 && filled == DIR_HISTORY_SLOTS) drop = 0;
  if (drop >= 0) {
    // Closes the gap, so visiting A again turns A, B, C into B, C, A and no directory is listed
    // twice.
    for (int i = drop; i + 1 < filled; ++i) std::memcpy(slots()[i], slots()[i + 1], DIR_HISTORY_BYTES);
    std::memset(slots()[--filled], 0, DIR_HISTORY_BYTES);
  }
  std::memcpy(slots()[filled], path, len + 1);
}

// Returns 0 only after a directory was chosen and go_to ran. Ctrl+Enter also returns -1, but
// leaves the path in `to_type`.
int dir_history_pick(std::string& to_type) {
  to_type.clear();
  const char* items[DIR_HISTORY_SLOTS];
  char copies[DIR_HISTORY_SLOTS][DIR_HISTORY_BYTES];
  uint16_t count = 0;
  for (int i = 0; i < DIR_HISTORY_SLOTS && slots()[i][0]; ++i) {
    std::memcpy(copies[count], slots()[i], DIR_HISTORY_BYTES);
    // Ends the text even if the slot is filled to its last byte.
    copies[count][DIR_HISTORY_BYTES - 1] = 0;
    items[count] = copies[count];
    ++count;
  }
  const uint8_t* g = settings.global_colours;
  WindowSpec box{};
  box.frame_style = FRAME_DOUBLE;
  spec_set_title(box, message_text(MSG_DIRECTORIES_TITLE));
  box.body_bg = box.frame_bg = box.title_bg = g[GC_MENU_BG];
  box.body_fg = box.frame_fg = box.title_fg = g[GC_MENU_FG];
  box.fill_char = ' ';
  // An empty history still gets one line inside the frame.
  const int height = (count ? count : 1) + 2, rows = screen_info.rows;
  // Five items on 25 rows give height 7, top 10 and bottom 16.
  box.top = static_cast<int8_t>((rows - height) / 2 + 1);
  box.bottom = static_cast<int8_t>(box.top + height - 1);
  box.left = static_cast<int8_t>((screen_info.columns - 40) / 2 + 1);
  box.right = static_cast<int8_t>(box.left + 39);
  ListSpec list{};
  list.box = &box;
  list.items = items;
  list.count = count;
  list.bar_bg = g[GC_MENU_SELECTED_BG];
  list.bar_fg = g[GC_MENU_SELECTED_FG];
  EventRecord ev{};
  int r = pick_list(&list, &ev);
  // The test against `count` also keeps an empty list from reading an unset item.
  if (r == PL_CHOSEN && list.current < count) {
    go_to(items[list.current]);
    return 0;
  }
  if (r == PL_KEY && ev.code == EV_CTRL + EV_ENTER && list.current < count) to_type = items[list.current];
  return -1;
}
