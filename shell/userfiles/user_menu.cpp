/*
 * Shows a menu file as a list box and queues the commands of the entry picked. The text becomes
 * pieces, the pieces become titles, and the title picked leads back through its piece number to
 * its command lines. Names are expanded in two ways: as the panels show them for titles and
 * chains, and as shell words for commands. A chained menu runs as a nested call of user_menu; when
 * it queues nothing, the menu that opened it is shown again.
 */
#include "user_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "config_text.h"
#include "help_setup.h"
#include "input.h"
#include "macros.h"
#include "messages.h"
#include "panel_commands.h"
#include "panels.h"
#include "pick_list.h"
#include "screen.h"
#include "settings.h"
#include "user_menu_file.h"

namespace {

// The name a key has in a hot key: "F1" to "F12", or the character itself; "" for others.
std::string key_name(const EventRecord& ev) {
  const int code = ev.code;
  // 0 means no function key. F11 and F12 are tested apart from the range F1 to F10 and counted
  // from EV_F11.
  int f = code >= EV_F1 && code <= EV_F10 ? code - EV_F1 + 1
          : code == EV_F11 || code == EV_F12 ? code - EV_F11 + 11 : 0;
  if (f) {
    char name[8];
    std::snprintf(name, sizeof name, "F%d", f);
    return name;
  }
  if (ev.kind == KIND_CHAR && code > ' ' && code < 256) return std::string(1, static_cast<char>(code));
  return {};
}

// The queue is cleared first, so no command of an earlier menu stays behind and a zero follows
// each copied text, which is at most LINE_BYTES - 1 long. Commands past QUEUE_SLOTS are dropped.
void queue(const std::vector<std::string>& commands) {
  std::memset(settings.command_queue, 0, sizeof settings.command_queue);
  for (size_t i = 0; i < commands.size() && i < QUEUE_SLOTS; ++i)
    std::memcpy(settings.command_queue[i], commands[i].data(),
                std::min(commands[i].size(), static_cast<size_t>(LINE_BYTES - 1)));
  if (!commands.empty()) settings.state |= ST_RUN_QUEUE;
}

WindowSpec menu_box(const MenuListing& m) {
  const uint8_t* g = settings.global_colours;
  size_t longest = 0;
  for (const std::string& t : m.titles) longest = std::max(longest, t.size());
  // The titles get at most 76 columns; the box is then widened if its own heading needs more.
  int width = static_cast<int>(std::min<size_t>(longest + 2, 76));
  width = std::max(width, static_cast<int>(std::strlen(message_text(MSG_USER_MENU))) + 2);
  int height = std::min(static_cast<int>(m.titles.size()), 20);
  const int rows = screen_info.rows, cols = screen_info.columns;
  WindowSpec box{};
  box.frame_style = FRAME_DOUBLE;
  box.body_bg = box.frame_bg = box.title_bg = g[GC_EDIT_BG];
  box.body_fg = box.frame_fg = box.title_fg = g[GC_FIND_FG];
  box.fill_char = ' ';
  box.flags = WF_SHADOW | WF_MARGIN;
  // Halves centre the box: 25 rows and 10 titles give 12 - 5 - 1 = 6 to box_coord. The bottom is
  // counted from the top, so that the frame rows lie around the titles.
  box.top = box_coord(rows / 2 - height / 2 - 1);
  box.bottom = box_coord(box.top + height + 1);
  box.left = box_coord(cols / 2 - width / 2 - 1);
  box.right = box_coord(cols / 2 + width / 2 + 1);
  spec_set_title(box, message_text(MSG_USER_MENU));
  return box;
}

}  // namespace

bool user_menu(const char* file, bool main_only) {
  std::string data;
  if (!file) {
    if (!open_config_file("QX.MNU", main_only, data)) return false;
  } else if (!read_named_file(file, data)) {
    // A chain to a file that is not there says so, then its menu shows again.
    say_not_found(file);
    return false;
  }
  Panel* p = active_panel();
  CmdEntry current{};
  std::string name;
  if (p && current_entry_of(p, &current) == 0) {
    current.name[sizeof current.name - 1] = 0;
    name = current.name;
  }
  // The facts are taken once, before the list opens, so titles and commands name the same file.
  const MacroFacts shown_facts = macro_facts(p, name, false);
  const MacroFacts host_facts = macro_facts(p, name, true);
  MenuExpand shown = [&](std::string_view t, std::string& out) {
    return expand_codes(t, shown_facts, out, 255);
  };
  MenuExpand for_host = [&](std::string_view t, std::string& out) {
    return expand_codes(t, host_facts, out, CMD_MAX);
  };
  const std::vector<TextPiece> pieces = split_pieces(data, MENU_PIECE_BYTES);
  const MenuListing m = list_menu(pieces, shown);
  if (m.titles.empty()) return false;

  const WindowSpec box = menu_box(m);
  // The items point into the strings of m.titles, which must stay unchanged while the list is in
  // use.
  std::vector<const char*> items;
  for (const std::string& t : m.titles) items.push_back(t.c_str());
  const uint8_t* g = settings.global_colours;
  const bool color = settings.colour_scheme == SCHEME_COLOR;
  ListSpec list{};
  list.box = &box;
  list.items = items.data();
  list.count = static_cast<uint16_t>(items.size());
  list.bar_bg = color ? g[GC_MESSAGE_FG] : 0;
  list.bar_fg = color ? g[GC_FIND_FG] : 7;
  HelpKeyword help("QX.MNU");
  for (;;) {
    EventRecord ev{};
    int r = pick_list(&list, &ev);
    int chosen = -1;
    if (r == PL_CHOSEN) {
      chosen = list.current;
    } else if (r == PL_KEY) {
      std::string k = key_name(ev);
      // A key that has no name, or that fits no title, opens the list again.
      if (k.empty()) continue;
      chosen = menu_hot_key(m.titles, k);
      if (chosen < 0) continue;
    } else {
      draw_command_line(true);
      return false;
    }
    MenuEntry e = menu_entry(pieces, m.piece[static_cast<size_t>(chosen)], shown, for_host);
    if (e.result == MENU_CHAIN) {
      if (user_menu(e.chain.c_str(), false)) return true;
      continue;
    }
    if (e.result != MENU_RUN) {
      refuse_command(e.result == MENU_CUT ? MSG_LINE_OF_FILE_TOO_LONG : MSG_COMMAND_DOES_NOT_FIT);
      draw_command_line(true);
      return false;
    }
    queue(e.commands);
    settings.command_line[0] = 0;
    settings.cmd_cursor = 0;
    settings.cmd_scroll = 0;
    // An entry without commands still clears the command line, but the result is false.
    return !e.commands.empty();
  }
}
