/*
 * Shows the pull-down menus, follows keys and mouse through them and turns the item chosen into a
 * command code. open_menu_bar saves the screen and starts an Engine, which keeps the open menus as
 * a stack and loops over drawing, reading an event and handling it until there is a code or the
 * user gives up. The screen is then put back and the code goes to menu_command. Codes are built
 * from slot positions, separators included, so moving an item in def also means changing sub_of,
 * items_of and the item numbers in menu_commands.cpp.
 */
#include "menu_bar.h"

#include <algorithm>
#include <cstring>

#include "input.h"
#include "menu_commands.h"
#include "messages.h"
#include "panels.h"
#include "screen.h"
#include "settings.h"

namespace {

// Menus: the four panel menus (0-3), their Panel Type sub-menus (4-7), Files, Commands, the
// compare sub-menu, Options and Panels.
enum { M_PANEL = 0, M_TYPE = 4, M_FILES = 8, M_COMMANDS, M_COMPARE, M_OPTIONS, M_PANELS, M_COUNT };
// A message number of 0 marks a separator, so a real item must have another number.
constexpr int kSep = 0;
// Indexed by title minus 1. Drawing, click tests and pull-down placing share these columns, which
// keeps them in step.
constexpr int kBarColumns[7] = {2, 10, 19, 30, 41, 50, 70};
constexpr char kCheck = static_cast<char>(251);

// The width counts the text columns only; the frame adds one column on each side.
struct MenuDef {
  std::vector<int> messages;  // kSep for a separator slot
  int width;
};

// The four panel menus share one list and the four type sub-menus another; what differs between
// panels is added by items_of. The lists are built on first use and stay, so the reference may be
// kept.
const MenuDef& def(int menu) {
  static const MenuDef panel{
      {MSG_MENU_PANEL_TYPE, MSG_MENU_ON_OFF, kSep, MSG_MENU_NAME, MSG_MENU_EXTENSION, MSG_MENU_TIME,
       MSG_MENU_SIZE, MSG_MENU_UNSORTED, kSep, MSG_MENU_RE_READ, MSG_MENU_FILTER, MSG_MENU_DRIVE,
       kSep, MSG_MENU_COLORS, MSG_MENU_MOVE},
      20};
  static const MenuDef type{
      {MSG_MENU_BRIEF, MSG_MENU_FULL, MSG_MENU_INFO, MSG_MENU_TREE, MSG_MENU_QUICK_VIEW}, 20};
  static const MenuDef files{{MSG_MENU_HELP_F1, MSG_MENU_USER_MENU, MSG_MENU_VIEW, MSG_MENU_EDIT,
                              MSG_MENU_COPY, MSG_MENU_RENAME_OR_MOVE, MSG_MENU_MAKE_DIRECTORY,
                              MSG_MENU_DELETE, kSep, MSG_MENU_FILE_ATTRIBUTES, MSG_MENU_SEND_FILES,
                              MSG_MENU_SELECT_GROUP, MSG_MENU_UNSELECT_GROUP, kSep, MSG_MENU_QUIT},
                             25};
  static const MenuDef commands{
      {MSG_MENU_QXD_TREE, MSG_MENU_FIND_FILE, MSG_MENU_HISTORY, MSG_MENU_EGA_LINES, kSep,
       MSG_MENU_SWAP_PANELS, MSG_MENU_PANELS_ON_OFF, MSG_MENU_COMPARE_DIRECTORIES, kSep,
       MSG_MENU_SEND_RECIEVE_MAIL, MSG_MENU_COMMANDER_MAIL, kSep, MSG_MENU_MENU_FILE_EDIT,
       MSG_MENU_EXTENSION_FILE_EDIT, MSG_MENU_ALARM_FILE_EDIT},
      25};
  static const MenuDef compare{
      {MSG_MENU_SELECT_NON_EQUAL_FILES, MSG_MENU_SELECT_GREATER_FILES, MSG_MENU_SELECT_EQUAL_FILES},
      25};
  static const MenuDef options{
      {MSG_MENU_CONFIGURATION, MSG_MENU_EDITOR, kSep, MSG_MENU_AUTO_MENUS, MSG_MENU_PATH_PROMPT,
       MSG_MENU_KEY_BAR, MSG_MENU_FULL_SCREEN, MSG_MENU_MINI_STATUS, MSG_MENU_CLOCK,
       MSG_MENU_SILENCE, MSG_MENU_HOST_NAMES, kSep, MSG_MENU_SAVE_SETUP},
      25};
  static const MenuDef panels{
      {MSG_MENU_1_ST_PANEL, MSG_MENU_2_ND_PANEL, MSG_MENU_3_RD_PANEL, MSG_MENU_4_TH_PANEL}, 15};
  if (menu < M_TYPE) return panel;
  if (menu < M_FILES) return type;
  switch (menu) {
    case M_FILES: return files;
    case M_COMMANDS: return commands;
    case M_COMPARE: return compare;
    case M_OPTIONS: return options;
    default: return panels;
  }
}

// The pull-down of a bar title (1-7), -1 for Help.
int menu_of_title(int title) {
  switch (title) {
    case 1: return M_PANEL;
    case 2: return M_FILES;
    case 3: return M_COMMANDS;
    case 4: return M_OPTIONS;
    // The right-hand title belongs to the second panel: menu index 1, which items_of turns into
    // panel_n(2).
    case 5: return M_PANEL + 1;
    case 6: return M_PANELS;
    default: return -1;
  }
}

// The sub-menu of slot i (0-based), or -1.
int sub_of(int menu, int i) {
  // The first slot of a panel menu opens the type sub-menu of the same panel: menu 2, panel 3,
  // leads to menu 6.
  if (menu < M_TYPE) return i == 0 ? M_TYPE + menu : -1;
  // Slot 7 is the directory comparison, counted from 0 with the separator at slot 4.
  if (menu == M_COMMANDS) return i == 7 ? M_COMPARE : -1;
  // Each slot of the Panels menu opens a whole panel menu, which is how menus come to be three
  // deep.
  if (menu == M_PANELS) return M_PANEL + i;
  return -1;
}

// The second character of an item is the place of its check mark. A text too short to have one is
// left alone.
void set_check(std::string& text, bool on) {
  if (text.size() > 1) text[1] = on ? kCheck : ' ';
}

// The item's text without its hot-letter byte, and the hot letter's position (-1 for none).
std::string item_text(int message, int& hot) {
  const char* t = message_text(message);
  hot = -1;
  if (message_is_menu_item(message) && t[0]) {
    // The first byte of a menu item is the hot letter's position counted from 1, so a 3 before
    // "Copy" gives index 2, the 'p'. The unsigned cast keeps bytes above 127 from turning
    // negative.
    const uint8_t pos = static_cast<uint8_t>(t[0]);
    ++t;
    if (pos != MENU_NO_HOT_LETTER && pos >= 1 && pos <= std::strlen(t)) hot = pos - 1;
  }
  std::string s(t);
  // A check mark that stands in the catalogue's own text is wiped, so that items_of alone decides
  // what is checked.
  if (s.size() > 1 && s[1] == kCheck) s[1] = ' ';
  return s;
}

// A separator keeps an empty text and hot -1; sub is the menu the item opens, or -1.
struct Item {
  int message;
  std::string text;
  int hot;
  int sub;
};

// Builds the items with the marks of this moment. An open menu keeps its copy, so later changes of
// the settings show only when the menu is built again. Separators keep their slots, since
// positions are what the codes are made of.
std::vector<Item> items_of(int menu) {
  const MenuDef& d = def(menu);
  std::vector<Item> out;
  for (size_t i = 0; i < d.messages.size(); ++i) {
    Item it{d.messages[i], {}, -1, sub_of(menu, static_cast<int>(i))};
    if (it.message != kSep) it.text = item_text(it.message, it.hot);
    out.push_back(it);
  }
  const uint32_t o = settings.options;
  // Three characters give way to three, so the length and the hot letter's position stay right.
  if (menu == M_COMMANDS && out[3].text.size() > 4)
    out[3].text.replace(1, 3, screen_info.adapter == 2 ? "VGA" : "EGA");
  if (menu == M_OPTIONS) {
    // The order must match slots 3 to 10 of the options list in def, for the loop below pairs them
    // by position.
    const uint32_t bits[] = {OPT_AUTO_MENUS, OPT_PATH_PROMPT, OPT_KEY_BAR, OPT_FULL_SCREEN,
                             OPT_MINI_STATUS, OPT_CLOCK, OPT_SILENCE, OPT_HOST_NAMES};
    for (int i = 0; i < 8; ++i) set_check(out[3 + i].text, o & bits[i]);
  }
  if (menu < M_TYPE) {
    if (const Panel* p = panel_n(menu + 1)) {
      set_check(out[1].text, p->flags & PF_ON);
      // Sort modes 0 to 4 match slots 3 to 7, name to unsorted; a mode above 4 gets no mark.
      if (p->sort_mode <= 4) set_check(out[3 + p->sort_mode].text, true);
    }
  } else if (menu < M_FILES) {
    // The view mode is itself the slot: menu 5 in view mode 2 belongs to panel 2 and gets its mark
    // at slot 2, Info.
    if (const Panel* p = panel_n(menu - M_TYPE + 1); p && p->view_mode < 5)
      set_check(out[p->view_mode].text, true);
  }
  return out;
}

uint8_t colour(int i) { return settings.global_colours[i]; }

// An open menu on the screen: its place and its current item.
struct Open {
  int menu;
  int top, left;  // the frame's corner
  int current;
  std::vector<Item> items;
  // The frame's right column: with left 17 and width 25 the text fills columns 18 to 42 and the
  // border stands in 43.
  int right() const { return left + def(menu).width + 1; }
  int bottom() const { return top + static_cast<int>(items.size()) + 1; }
};

// Writes the whole text, then the hot letter again in its own colour on the same background, so a
// selected row keeps an unbroken bar. The bound check matters because draw_open may have cut the
// text shorter.
void draw_text(int row, int col, const std::string& s, int hot, uint8_t bg, uint8_t fg) {
  scr_text(row, col, s.c_str(), bg, fg, 0);
  if (hot >= 0 && hot < static_cast<int>(s.size())) {
    const char one[2] = {s[static_cast<size_t>(hot)], 0};
    scr_text(row, col + hot, one, bg, colour(GC_SELECTED_LETTER_FG), 0);
  }
}

// Titles count from 1, so 0 highlights none. Their messages must follow MSG_MENU_LEFT in bar
// order.
void draw_bar(int selected) {
  const uint8_t bg = colour(GC_MENU_BG), fg = colour(GC_MENU_FG);
  scr_fill(1, 1, ' ', bg, fg, screen_info.columns, 0);
  for (int t = 0; t < 7; ++t) {
    int hot;
    std::string s = item_text(MSG_MENU_LEFT + t, hot);
    const bool on = t + 1 == selected;
    draw_text(1, kBarColumns[t], s, hot, on ? colour(GC_MENU_SELECTED_BG) : bg,
              on ? colour(GC_MENU_SELECTED_FG) : fg);
  }
}

void draw_open(const Open& m) {
  const uint8_t bg = colour(GC_MENU_BG), fg = colour(GC_MENU_FG);
  const int w = def(m.menu).width;
  std::string edge(static_cast<size_t>(w), static_cast<char>(196));
  scr_text(m.top, m.left, (std::string(1, static_cast<char>(218)) + edge + static_cast<char>(191)).c_str(), bg, fg, 0);
  for (size_t i = 0; i < m.items.size(); ++i) {
    const int row = m.top + 1 + static_cast<int>(i);
    const Item& it = m.items[i];
    if (it.message == kSep) {
      scr_text(row, m.left, (std::string(1, static_cast<char>(195)) + edge + static_cast<char>(180)).c_str(), bg, fg, 0);
      continue;
    }
    scr_text(row, m.left, "\xB3", bg, fg, 0);
    scr_text(row, m.left + w + 1, "\xB3", bg, fg, 0);
    std::string text = it.text;
    // Padding carries the highlight across the full width, and cutting keeps a long text off the
    // right border.
    text.resize(static_cast<size_t>(w), ' ');
    const bool on = static_cast<int>(i) == m.current;
    draw_text(row, m.left + 1, text, it.hot, on ? colour(GC_MENU_SELECTED_BG) : bg,
              on ? colour(GC_MENU_SELECTED_FG) : fg);
  }
  scr_text(m.bottom(), m.left, (std::string(1, static_cast<char>(192)) + edge + static_cast<char>(217)).c_str(), bg, fg, 0);
  // The shadow runs down the column right of the frame, then along the row under it, each starting
  // one cell in from the corner. With top 2 and bottom 8 the column covers rows 3 to 8, six cells.
  scr_attr_run(m.top + 1, m.right() + 1, SHADOW_ATTR, m.bottom() - m.top, 1);
  scr_attr_run(m.bottom() + 1, m.left + 1, SHADOW_ATTR, m.right() - m.left + 1, 0);
}

Open open_menu(int menu, int top, int left, int current) {
  Open m{menu, top, left, 0, items_of(menu)};
  const int w = def(menu).width;
  // Leaves room for the frame and its shadow: on 80 columns a width of 25 allows left 53 at most,
  // the border at 79 and the shadow at 80. The inner max keeps the clamp's bounds in order on a
  // screen too small for the menu.
  m.left = std::clamp(left, 1, std::max(1, screen_info.columns - w - 2));
  m.top = std::clamp(top, 2, std::max(2, screen_info.rows - static_cast<int>(m.items.size()) - 2));
  m.current = std::clamp(current, 0, static_cast<int>(m.items.size()) - 1);
  // Slot 0 is a real item in each list of def, so it can stand in for a separator.
  if (m.items[static_cast<size_t>(m.current)].message == kSep) m.current = 0;
  return m;
}

// Needs a title that has a menu, 1 to 6; open_title checks this first. The frame starts two
// columns left of the title, and title 1 would give 0, which open_menu raises to 1.
Open pull_down(int title, int current) {
  return open_menu(menu_of_title(title), 2, kBarColumns[title - 1] - 2, current);
}

// The parent's current item must have a sub-menu. The new frame's top edge lies on that item's
// row, four columns in from the parent's frame.
Open sub_menu(const Open& parent) {
  const int item = parent.current;
  return open_menu(parent.items[static_cast<size_t>(item)].sub, parent.top + item + 1,
                   parent.left + 4, 0);
}

// Goes round at the ends and skips separators. Adding n before the remainder keeps it from going
// negative: up from slot 0 of 15 gives 14. At most n steps are tried.
int step(const Open& m, int dir) {
  const int n = static_cast<int>(m.items.size());
  int i = m.current;
  for (int k = 0; k < n; ++k) {
    i = (i + dir + n) % n;
    if (m.items[static_cast<size_t>(i)].message != kSep) return i;
  }
  return m.current;
}

// Only the letters a to z are folded to capitals; other bytes must match exactly. The first of
// several items with the same letter wins.
int hot_item(const Open& m, int ch) {
  auto upper = [](int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
  for (size_t i = 0; i < m.items.size(); ++i) {
    const Item& it = m.items[i];
    if (it.hot >= 0 && upper(static_cast<uint8_t>(it.text[static_cast<size_t>(it.hot)])) == upper(ch))
      return static_cast<int>(i);
  }
  return -1;
}

// Searched from the right because draw_bar paints from the left: where a long title runs into the
// next one, the later title is what is seen there.
int title_at(int col) {
  for (int t = 6; t >= 0; --t) {
    int hot;
    const int len = static_cast<int>(item_text(MSG_MENU_LEFT + t, hot).size());
    if (col >= kBarColumns[t] && col < kBarColumns[t] + len) return t + 1;
  }
  return 0;
}

// The menus as they stand: the title and the open menus, outermost first.
class Engine {
 public:
  // The saved screen is borrowed: open_menu_bar frees it. It may be null, and then nothing is
  // restored between draws.
  explicit Engine(uint8_t* saved) : saved_(saved) {}
  // At a new screen size the menus are placed again under their titles over the screen laid
  // out again behind them.
  void follow_size() {
    // The copy must be renewed before draw, which would otherwise bring back the old layout.
    if (saved_) scr_save(saved_);
    for (size_t d = 0; d < stack_.size(); ++d) {
      const int current = stack_[d].current;
      stack_[d] = d == 0 ? pull_down(title_, current) : sub_menu(stack_[d - 1]);
      // sub_menu opens at slot 0, so the old item is put back before the next turn, which places
      // its menu by this one's current item.
      stack_[d].current = std::clamp(current, 0, static_cast<int>(stack_[d].items.size()) - 1);
    }
    draw();
  }
  void open_title(int title, int current = 0) {
    title_ = title;
    stack_.clear();
    // Help has no pull-down, so the stack stays empty and choose ends the menus at once.
    if (menu_of_title(title) >= 0) stack_.push_back(pull_down(title, current));
  }
  void draw() {
    if (saved_) scr_restore(saved_);
    draw_bar(title_);
    for (const Open& m : stack_) draw_open(m);
  }
  // The code of the item chosen now (the title alone for Help).
  uint16_t code() const {
    // Positions count from 1, and 0 stands for a level that is not open.
    int part[3] = {0, 0, 0};
    for (size_t i = 0; i < stack_.size() && i < 3; ++i) part[i] = stack_[i].current + 1;
    return menu_code(title_, part[0], part[1], part[2]);
  }
  // Chooses the current item of the innermost menu: true when that ends the menus.
  bool choose() {
    if (stack_.empty()) return true;
    const Open& m = stack_.back();
    if (m.items[static_cast<size_t>(m.current)].sub < 0) return true;
    // The new menu is complete before push_back may move the stack; after it, m must not be used.
    stack_.push_back(sub_menu(m));
    return false;
  }
  // Slots out of range and separators are ignored, so a remembered code that no longer fits leaves
  // the item as it was.
  void set_current(int i) {
    if (stack_.empty()) return;
    Open& m = stack_.back();
    if (i >= 0 && i < static_cast<int>(m.items.size()) && m.items[static_cast<size_t>(i)].message != kSep)
      m.current = i;
  }
  // Returns the chosen code, or 0 when the menus were left without a choice. key and mouse return
  // -1 to go on.
  int run() {
    for (;;) {
      draw();
      EventRecord ev{};
      const int got = get_event(&ev, EM_NO_CONTEXT);
      if (got == EV_NONE) continue;
      if (got == EV_KEY) {
        if (int r = key(ev); r >= 0) return r;
      } else if (got == EV_PRESS || got == EV_HELD) {
        if (int r = mouse(ev, got == EV_PRESS); r >= 0) return r;
      }
    }
  }

 private:
  int key(const EventRecord& ev) {
    const int code = ev.code;
    if (code == EV_ESC) return 0;
    if (code == EV_F1) return menu_code(7, 0);
    if (code == EV_LEFT || code == EV_RIGHT) {
      // Goes round the seven titles: left from 1 is 6 % 7 + 1 = 7, right from 7 is 0 + 1 = 1.
      open_title((title_ + (code == EV_LEFT ? 5 : 0)) % 7 + 1);
      return -1;
    }
    if (code == EV_ENTER) return choose() ? code_() : -1;
    if (stack_.empty()) return -1;
    Open& m = stack_.back();
    if (code == EV_UP || code == EV_DOWN) {
      m.current = step(m, code == EV_UP ? -1 : 1);
      return -1;
    }
    // Alt with a letter counts like the letter alone. Other special keys become 0 and are dropped
    // by the next test.
    int ch = ev.kind == KIND_CHAR ? code : (code & EV_ALT) ? code & 0xFF : 0;
    if (ch <= ' ' || ch >= 256) return -1;
    if (int i = hot_item(m, ch); i >= 0) {
      m.current = i;
      if (choose()) return code_();
    }
    return -1;
  }
  int mouse(const EventRecord& ev, bool press) {
    const int row = ev.row(), col = ev.column();
    if (row == 1) {
      const int t = title_at(col);
      // Holding the button reopens only when the title changes, while a press on the current title
      // also closes its sub-menus.
      if (t && (press || t != title_)) open_title(t);
      else if (!t && press) return 0;
      if (press && t == 7) return code_();
      return -1;
    }
    // Inner menus are tried first because they lie over the outer ones.
    for (size_t d = stack_.size(); d-- > 0;) {
      Open& m = stack_[d];
      // The frame does not count as part of a menu, so a press there ends the menus unless an
      // outer menu's items lie under it.
      if (row <= m.top || row >= m.bottom() || col <= m.left || col >= m.right()) continue;
      const int i = row - m.top - 1;
      if (m.items[static_cast<size_t>(i)].message == kSep) return -1;
      // Menus opened from this one are closed before its current item moves.
      stack_.resize(d + 1);
      stack_.back().current = i;
      if (press && choose()) return code_();
      return -1;
    }
    return press ? 0 : -1;
  }
  int code_() const { return code(); }

  uint8_t* saved_;
  int title_ = 1;
  std::vector<Open> stack_;
  // Declared last, so it is built after the members follow_size uses and destroyed before them. It
  // captures this, so an Engine must not be copied or moved.
  BoxRedraw redraw_{[this] { follow_size(); }};
};

// The active panel's own title, or Panels when it is the third, the fourth or there is none.
int start_title() {
  Panel* a = active_panel();
  if (a && a == panel_n(1)) return 1;
  if (a && a == panel_n(2)) return 5;
  return 6;
}

}  // namespace

std::vector<MenuItemView> menu_items(int title) {
  std::vector<MenuItemView> out;
  const int menu = menu_of_title(title);
  if (menu < 0) return out;
  for (const Item& it : items_of(menu)) out.push_back({it.message, it.text, it.sub});
  return out;
}

std::vector<std::pair<uint16_t, int>> all_menu_codes() {
  std::vector<std::pair<uint16_t, int>> out;
  // The lambda gets itself as an argument because it cannot name itself. An item with a sub-menu
  // gives no code of its own, only those of the items inside.
  auto walk = [&](auto& self, int menu, int title, int parts[3], int depth) -> void {
    const MenuDef& d = def(menu);
    for (size_t i = 0; i < d.messages.size(); ++i) {
      if (d.messages[i] == kSep) continue;
      parts[depth] = static_cast<int>(i) + 1;
      const int sub = sub_of(menu, static_cast<int>(i));
      if (sub >= 0 && depth < 2) self(self, sub, title, parts, depth + 1);
      else out.emplace_back(menu_code(title, parts[0], depth > 0 ? parts[1] : 0, depth > 1 ? parts[2] : 0), d.messages[i]);
      // Cleared so that the shared array carries nothing over to the next item or the level above.
      parts[depth] = 0;
    }
  };
  for (int t = 1; t <= 6; ++t) {
    int parts[3] = {0, 0, 0};
    walk(walk, menu_of_title(t), t, parts, 0);
  }
  out.emplace_back(menu_code(7, 0), 176);
  return out;
}

void draw_menu_bar() { draw_bar(0); }

void open_menu_bar(int mode) {
  uint8_t* saved = scr_save(nullptr);
  uint16_t code = 0;
  {
    // The menus end here, before the command chosen runs.
    Engine e(saved);
    if (mode == MENU_REOPEN) {
      const uint16_t last = settings.menu_command;
      const int title = last & 0xF ? last & 0xF : 7;
      e.open_title(title > 7 ? 7 : title, std::max(0, (last >> 4 & 0xF) - 1));
      // Each further group of four bits is one level deeper: 0x283 opens title 3 at slot 7, then
      // its sub-menu at slot 1, and stops at the empty top group.
      for (int shift = 8; shift <= 12 && (last >> shift & 0xF); shift += 4) {
        if (e.choose()) break;
        e.set_current((last >> shift & 0xF) - 1);
      }
    } else if (mode == MENU_FROM_CLICK) {
      const int t = title_at(settings.event.mouse_col);
      // A click beside the titles leaves before anything is drawn or requested.
      if (!t) {
        scr_free(saved);
        return;
      }
      e.open_title(t);
    } else {
      e.open_title(start_title());
    }
    // A click on Help is its choice; anything else runs the menus.
    const bool help_click = mode == MENU_FROM_CLICK && title_at(settings.event.mouse_col) == 7;
    code = help_click ? menu_code(7, 0) : static_cast<uint16_t>(e.run());
  }
  if (saved) {
    scr_restore(saved);
    scr_free(saved);
  }
  settings.state |= ST_REDRAW_ALL;
  // Leaving without a choice keeps the last code, so Shift-F10 still returns to the last item
  // really chosen.
  if (!code) return;
  settings.menu_command = code;
  menu_command(code);
}
