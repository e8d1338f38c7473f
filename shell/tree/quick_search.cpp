// Alt with letters: the cursor goes to the first name that begins with what was typed.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "ask.h"
#include "cp866.h"
#include "host_text.h"
#include "input.h"
#include "messages.h"
#include "panel_text.h"
#include "panels.h"
#include "pc.h"
#include "quick.h"
#include "screen.h"
#include "settings.h"
#include "ui_hooks.h"

namespace {

// Characters a DOS name may hold, beside letters and digits.
bool name_char(uint8_t c) {
  if (std::isalnum(c) || c == ' ' || c == '"') return true;
  // Cyrillic letters of code page 866.
  if ((c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1)) return true;
  return c && std::strchr("!#$%()-.<=>@[]^_{}~", c);
}

// The character of a typed key, with or without Alt; 0 for anything else.
uint8_t typed_char(uint16_t code) {
  if (code >= EV_ALT && code < EV_ALT + 256) code = static_cast<uint16_t>(code - EV_ALT);
  return code < 256 && name_char(static_cast<uint8_t>(code)) ? static_cast<uint8_t>(code) : 0;
}

// The next character of UTF-8 text, or 0 at its end.
char32_t next_char(std::string_view& s) {
  if (s.empty()) return 0;
  HostGlyph g;
  char32_t c = 0;
  const int n = utf8_decode(s, c);
  s.remove_prefix(static_cast<size_t>(n > 0 ? n : host_glyph(s, g)));
  return n > 0 ? c : U'?';
}

// Both UTF-8; letters match in either case.
bool begins_with(std::string_view name, std::string_view text) {
  while (!text.empty()) {
    const char32_t want = next_char(text), have = next_char(name);
    if (!have || host_upper(have) != host_upper(want)) return false;
  }
  return true;
}

int chars_of(std::string_view s) {
  int n = 0;
  while (next_char(s)) ++n;
  return n;
}

// The character a key typed into the search, or 0 for a key that ends it: the terminal's own
// character where it sent one.
char32_t search_char(const EventRecord& ev) {
  const char32_t typed = pc_key_char();
  if (ev.kind == KIND_UNKNOWN) return typed && host_char_cells(typed) > 0 ? typed : 0;
  const uint8_t c = typed_char(ev.code);
  if (!c) return 0;
  return typed && cp866_from_unicode(typed) == c ? typed : cp866_char(c);
}

struct SearchBox {
  WindowSpec spec{};
  bool open = false;
  bool wanted = true;  // (re)open before the next key
  void close() {
    if (open) win_close();
    open = false;
    wanted = true;
  }
};
SearchBox* g_box = nullptr;

void show_box(const Panel& p, const std::string& text) {
  SearchBox& b = *g_box;
  if (b.wanted) {
    b.spec = message_window(FRAME_DOUBLE, nullptr);
    b.spec.top = box_coord(p.window.bottom);
    b.spec.bottom = box_coord(p.window.bottom + 2);
    b.spec.left = box_coord(p.window.left + 9);
    b.spec.right = box_coord(p.window.left + 9 + 23);
    b.open = win_open(SAVE_WHOLE, &b.spec) == 0;
    win_text_own(&b.spec, 1, 2, message_text(MSG_SEARCH), 0);
    b.wanted = false;
  }
  const UiColours k = ui_colours();
  // Letters of the code page show in small letters, the others as typed.
  std::string shown;
  for (std::string_view rest = text; !rest.empty();) {
    const char32_t c = next_char(rest);
    const int b = cp866_from_unicode(c);
    utf8_append(shown, b >= 0x20 ? cp866_char(cp866_to_lower(static_cast<uint8_t>(b))) : c);
  }
  const int bg = k.color_scheme ? k.edit_bg : 0, fg = k.color_scheme ? k.message_fg : 7;
  win_host_text(&b.spec, 1, 10, shown, bg, fg, QUICK_SEARCH_MAX);
}

// The cursor goes to entry i: the view moves when i is out of sight.
void move_to(Panel& p, int i) {
  const int first = std::max(0, panel_first_shown(p)), page = std::max(1, int{p.visible_count});
  const int old = panel_current(p);
  if (i < first || i >= first + page) {
    if (g_box) g_box->close();
    panel_set_first_shown(p, i < page / 2 ? 0 : i - page / 2);
    panel_set_current(p, i);
    p.flags |= PF_REDRAW;
    qx_drawwindow(p);
  } else if (i != old) {
    if (g_box) g_box->close();
    panel_set_current(p, i);
    panel_draw_entry(p, old);
    panel_draw_entry(p, i);
  } else {
    return;
  }
  quick_view_follow(p);
}

}  // namespace

bool starts_quick_search(uint16_t code) {
  if (code < EV_ALT || code >= EV_ALT + 256) return false;
  const int c = code - EV_ALT;
  return c == '.' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int quick_search_step(std::string& text, char32_t c, Panel& p, bool next) {
  std::string candidate = text;
  if (c) utf8_append(candidate, c);
  if (chars_of(candidate) > QUICK_SEARCH_MAX) return 0;
  const FileEntry* files = panel_files(p);
  const int n = panel_file_count(p);
  if (!files || n <= 0) return 0;
  const int start = std::max(0, panel_current(p)), from = next ? start + 1 : start;
  for (int k = 0; k < n; ++k) {
    const int i = (from + k) % n;
    // The name the panel shows: a wide full view shows host names.
    if (!begins_with(panel_shown_name(p, i), candidate)) continue;
    move_to(p, i);
    text = candidate;
    return 1;
  }
  return 0;
}

void quick_search(uint16_t code, char32_t first) {
  Panel* active = active_panel();
  if (!active || !(active->flags & PF_FILE_LIST) || panel_file_count(*active) <= 0) return;
  Panel& p = *active;
  SearchBox box;
  SearchBox* outer = g_box;
  g_box = &box;
  std::string text;
  char32_t c = first ? first : cp866_char(typed_char(code));
  bool next = false;
  for (;;) {
    quick_search_step(text, c, p, next);
    show_box(p, text);
    EventRecord ev{};
    const int got = get_event(&ev, 0);
    if (pc_input_closed()) break;
    if (got != EV_KEY) {
      if (got == EV_PRESS) push_event(&ev);
      break;
    }
    c = 0;
    next = false;
    if (ev.code == EV_CTRL + EV_ENTER) {
      next = true;
    } else if (ev.code == EV_BSP || ev.code == EV_ALT + EV_BSP) {
      // The last character goes, all its bytes.
      while (!text.empty() && (static_cast<uint8_t>(text.back()) & 0xC0) == 0x80) text.pop_back();
      if (!text.empty()) text.pop_back();
    } else if ((c = search_char(ev)) == 0) {
      if (ev.code != EV_ESC) push_event(&ev);
      break;
    }
  }
  box.close();
  g_box = outer;
  settings.options |= OPT_KEEP_CURSOR;
}
