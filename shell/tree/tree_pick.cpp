// The tree picker: a window over the drive's tree with a speed search.
#include <cstdio>
#include <cstring>
#include <string>

#include "cp866.h"
#include "dos.h"
#include "input.h"
#include "messages.h"
#include "pc.h"
#include "screen.h"
#include "settings.h"
#include "tree.h"
#include "tree_internal.h"

namespace {

constexpr int kSearchMax = 12;

struct PickWindow {
  WindowSpec frame;  // the whole window
  WindowSpec list;   // the list's rows inside it, without a frame
  int rows;          // interior rows of the window
};
// Lets the idle callback reach the window. It points to a local of tree_pick, so it is cleared
// before that returns.
PickWindow* g_window = nullptr;

int list_height(const ListSpec& list) { return list.box->bottom - list.box->top + 1; }

// The first view: from the top while the line is on the first page, else with the line in
// the middle.
void place_view(ListSpec& list, int line, int page) {
  list.current = static_cast<uint16_t>(line);
  list.top = static_cast<uint16_t>(line < page ? 0 : line - page / 2);
}

// Finds the pattern anywhere in the line. Only the line's characters are raised to upper case, so
// the pattern must come in upper case already.
bool line_matches(const char* line, std::string_view pattern) {
  const size_t n = std::strlen(line);
  for (size_t at = 0; at + pattern.size() <= n; ++at) {
    size_t k = 0;
    while (k < pattern.size() && tree_upper(line[at + k]) == pattern[k]) ++k;
    if (k == pattern.size()) return true;
  }
  return false;
}

// The path of the highlighted line under the list, before each wait; then the picker stops,
// so that every event passes through tree_pick.
int show_path(ListSpec* list) {
  if (!g_window) return 1;
  char full[DOS_PATH_BUF + 2] = {tree_drive(), ':', 0};
  node_path(list->current, full, sizeof full);
  // The root adds nothing to the drive prefix, so its backslash is put on here.
  if (std::strlen(full) == 2) std::strcat(full, "\\");
  const WindowSpec& w = g_window->frame;
  win_text_own(&w, g_window->rows - 1, 1, full, TX_PAD | (w.right - w.left - 1));
  return 1;
}

void show_search(const char* search) {
  // The padding wipes out what a longer search left in the field.
  win_text_own(&g_window->frame, g_window->rows, 16, search, TX_PAD | kSearchMax);
}

// On a 25-row screen the frame runs from row 3 to 22 and rows is 18. The list takes screen rows 4
// to 18, which leaves the last three interior rows for the divider, the path and the search. On
// false no window is open, so the caller must not close one.
bool open_window(PickWindow& pw) {
  const uint8_t* gc = settings.global_colours;
  WindowSpec& w = pw.frame;
  w = WindowSpec{};
  w.frame_style = FRAME_DOUBLE;
  spec_set_title(w, " QXD ");
  w.body_bg = w.frame_bg = w.title_bg = gc[GC_MENU_BG];
  w.body_fg = w.frame_fg = w.title_fg = gc[GC_FIND_FG];
  w.fill_char = ' ';
  w.top = 3;
  w.bottom = static_cast<uint8_t>(screen_info.rows - 3);
  w.left = 6;
  w.right = static_cast<uint8_t>(screen_info.columns - 5);
  pw.rows = w.bottom - w.top - 1;
  // Copied once the colours and the fill are set, so the list shares them.
  pw.list = w;
  pw.list.frame_style = FRAME_NONE;
  pw.list.title = 0;
  pw.list.top = static_cast<uint8_t>(w.top + 1);
  pw.list.bottom = static_cast<uint8_t>(w.bottom - 4);
  pw.list.left = static_cast<uint8_t>(w.left + 1);
  pw.list.right = static_cast<uint8_t>(w.right - 1);
  if (win_open(SAVE_WHOLE, &w) != 0) return false;
  win_fill(&w, pw.rows - 2, 1, 0xC4, 0, 0, w.right - w.left - 1, 0);
  win_text_own(&w, pw.rows, 1, message_text(MSG_SPEED_SEARCH), 0);
  win_text_own(&w, pw.rows, 41, message_text(MSG_PRESS_ENTER_FOR_NEXT_ENTRY), 0);
  return true;
}

// The line under a click, -1 outside the list.
int clicked_line(const ListSpec& list, const EventRecord& ev) {
  const WindowSpec& b = *list.box;
  if (ev.row() < b.top || ev.row() > b.bottom || ev.column() < b.left || ev.column() > b.right)
    return -1;
  int line = list.top + ev.row() - b.top;
  return line < list.count ? line : -1;
}

}  // namespace

int speed_search(ListSpec& list, const char* text, bool from_next) {
  // The stroke that ends each branch mark comes first in the pattern, which ties the search to the
  // start of a name: WIN finds WINDOWS but not DARWIN. Empty text matches the first line below the
  // root.
  std::string pattern = "\xC4";
  for (const char* c = text ? text : ""; *c; ++c) pattern += tree_upper(*c);
  auto lines = static_cast<const char* const*>(list.items);
  const int n = list.count, current = list.current;
  int found = -1;
  // A line of host text matches by what it shows.
  const bool host = list.flags & PL_HOST_TEXT;
  // Host text is turned back into CP866 so that its strokes and letters compare with the pattern's
  // bytes.
  auto matches = [&](int i) { return line_matches(host ? utf8_to_cp866(lines[i]).c_str() : lines[i], pattern); };
  for (int i = from_next ? current + 1 : current; i < n && found < 0; ++i)
    if (matches(i)) found = i;
  // Wraps round to the top and ends with the current line, so a sole match is found again when
  // asking for the next.
  for (int i = 0; i <= current && i < n && found < 0; ++i)
    if (matches(i)) found = i;
  // The root line has no stroke and cannot match, which leaves 0 free to mean not found; the list
  // is then unchanged.
  if (found <= 0) return 0;
  place_view(list, found, list_height(list) - 2);
  list.flags |= PL_REDRAW;
  return found;
}

// Returns 1 with the chosen path in out, or 0 with out untouched. The root comes back as the bare
// drive, such as C:, without a backslash.
int tree_pick(Panel* panel, char* out, size_t size) {
  if (!panel) panel = active_panel();
  tree_load(true, panel);
  if (!tree_drive()) return 0;
  TreeLines tl;
  const int n = tree_build_lines(tl);
  PickWindow pw;
  if (!open_window(pw)) return 0;
  g_window = &pw;

  const bool colour = settings.colour_scheme == SCHEME_COLOR;
  const uint8_t* gc = settings.global_colours;
  ListSpec list{};
  list.box = &pw.list;
  list.items = tl.lines.data();
  list.count = static_cast<uint16_t>(n);
  list.bar_bg = colour ? gc[GC_MENU_SELECTED_BG] : 0;
  list.bar_fg = colour ? gc[GC_SELECTED_LETTER_FG] : 7;
  list.idle_check = show_path;
  place_view(list, tree_line_of_path(tree_steered_panel(panel)->path), pw.frame.bottom - pw.frame.top - 1);
  const uint16_t kBase = PL_ON_SCREEN | PL_KEEP_OPEN | PL_KEEP_BAR | (tl.host ? PL_HOST_TEXT : 0);

  char search[kSearchMax + 1] = "";
  EventRecord ev{};
  bool feed = false, accepted = false;
  int last_click = -1;
  uint16_t redraw = PL_REDRAW;
  for (;;) {
    list.flags = kBase | redraw | (feed ? PL_FIRST_EVENT : 0);
    if (pick_list(&list, &ev) == PL_CHOSEN) {
      accepted = true;
      break;
    }
    show_search(search);
    int kind = get_event(&ev, 0);
    // Moves and clicks go on to the picker as its first event; a changed search only needs
    // the picker to show where the bar went.
    feed = false;
    redraw = 0;
    if (kind == EV_NONE) {
      if (pc_input_closed()) break;
      continue;
    }
    if (kind != EV_KEY) {
      if (kind != EV_PRESS) continue;
      search[0] = 0;
      int line = clicked_line(list, ev);
      // A second press on the same line accepts it, while a key in between resets last_click. The
      // test for 0 keeps two clicks outside the list, both -1, from counting as a choice.
      if (line >= 0 && line == last_click) {
        list.current = static_cast<uint16_t>(line);
        accepted = true;
        break;
      }
      last_click = line;
      feed = true;
      continue;
    }
    last_click = -1;
    const uint16_t code = ev.code;
    if (code == EV_F10 || code == EV_ESC) break;
    if (code == EV_ENTER) {
      accepted = true;
      break;
    }
    switch (code) {
      case EV_UP: case EV_DOWN: case EV_HOME: case EV_END: case EV_PGUP: case EV_PGDN:
        search[0] = 0;
        feed = true;
        break;
      case EV_PLUS: case EV_MINUS:
        search[0] = 0;
        // The event itself is rewritten, since the picker receives it next and should see an arrow
        // key.
        ev.code = code == EV_PLUS ? EV_DOWN : EV_UP;
        feed = true;
        break;
      case EV_BSP: {
        if (search[0]) search[std::strlen(search) - 1] = 0;
        const uint16_t current = list.current;
        list.current = 0;
        if (!speed_search(list, search, false)) list.current = current;
        break;
      }
      case EV_ENTER | EV_CTRL:
        speed_search(list, search, true);
        break;
      default:
        if (ev.kind == KIND_CHAR && code >= ' ' && code < 256 && std::strlen(search) < kSearchMax) {
          char longer[kSearchMax + 1];
          const size_t n = std::strlen(search);
          std::memcpy(longer, search, n);
          longer[n] = static_cast<char>(code);
          longer[n + 1] = '\0';
          // The longer text is kept only if some line matches it, so a character that leads
          // nowhere is dropped.
          if (speed_search(list, longer, false)) std::memcpy(search, longer, sizeof longer);
        }
        break;
    }
    // The flags are rebuilt at the head of the loop, so a redraw asked for by speed_search has to
    // be carried over here.
    redraw = list.flags & PL_REDRAW;
  }

  g_window = nullptr;
  win_close();
  if (!accepted) return 0;
  char result[DOS_PATH_BUF + 2] = {tree_drive(), ':', 0};
  if (node_path(list.current, result, sizeof result) < 0) return 0;
  std::snprintf(out, size, "%s", result);
  return 1;
}

int tree_goto() {
  Panel* p = active_panel();
  char chosen[DOS_PATH_BUF + 2] = "";
  if (!tree_pick(p, chosen, sizeof chosen) || !chosen[0]) return 0;
  // A bare drive would mean that drive's current directory, not its root.
  if (std::strlen(chosen) == 2) std::strcat(chosen, "\\");
  std::snprintf(p->path, sizeof p->path, "%s", chosen);
  const int drive = tree_upper(chosen[0]) - 'A';
  // The panel counts drives from 1 and dos_set_drive from 0: for C they get 3 and 2.
  p->drive = static_cast<uint16_t>(drive + 1);
  dos_set_drive(drive);
  dos_chdir(chosen);
  p->flags |= PF_REREAD | PF_REDRAW;
  return 1;
}
