#include "msg_box.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "host_text.h"
#include "input.h"
#include "modal.h"
#include "pc.h"
#include "text_util.h"
#include "ui_hooks.h"

namespace {

WindowSpec style(uint8_t bg, uint8_t fg, uint8_t sel_bg, uint8_t sel_fg) {
  WindowSpec s{};
  s.frame_style = FRAME_SINGLE;
  s.body_bg = s.frame_bg = bg;
  s.body_fg = s.frame_fg = fg;
  s.title_bg = sel_bg;
  s.title_fg = sel_fg;
  s.fill_char = 11;  // button labels in light cyan
  s.flags = WF_SHADOW;
  return s;
}
const WindowSpec kAlert = style(4, 15, 7, 0);
const WindowSpec kPlain = style(7, 0, 3, 0);

constexpr int kMax = 8;
constexpr std::string_view kPrompt = " Press any key ... ";
constexpr int kPromptLen = static_cast<int>(kPrompt.size());

struct Layout {
  std::array<std::string_view, kMax> lines{};
  std::array<std::string_view, kMax> labels{};
  std::array<uint8_t, kMax> hot{};
  std::array<int, kMax> start{};
  int n = 0, m = 0, w = 0;
  WindowSpec box{};
  int inline_row = 0;  // MB_INLINE: the box's last row holds the buttons
  int button_row() const { return inline_row ? inline_row : n + 3; }
  // A frameless box counts its rows and columns from its own edge.
  int edge() const { return box.frame_style == FRAME_NONE ? 1 : 0; }
};

int line_cells(std::string_view line, int flags) {
  return flags & MB_HOST_TEXT ? host_text_cells(line) : static_cast<int>(line.size());
}

uint8_t hot_letter(std::string_view label) {
  for (char c : label)
    if (c != ' ') return ascii_upper(static_cast<uint8_t>(c));
  return 0;
}


// Sizes and places the box. Lines and labels that could not fit on the screen are cut, and
// buttons that find no room are dropped, so the box never needs more than the screen's width.
Layout lay_out(const WindowSpec& style, const char* text, const char* buttons, int flags) {
  Layout L;
  const int max_w = std::max<int>(screen_info.columns, 20) - 1;
  L.n = split_at(text ? text : "", L.lines);
  int longest = 0;
  for (int i = 0; i < L.n; ++i) {
    if (flags & MB_HOST_TEXT) {
      // Cut by cells, never inside a character.
      const std::string_view line = L.lines[i];
      L.lines[i] = line.substr(0, host_text_fit(line, max_w - 8, false).size());
    } else {
      L.lines[i] = L.lines[i].substr(0, static_cast<size_t>(max_w - 8));
    }
    longest = std::max(longest, line_cells(L.lines[i], flags));
  }
  int b = kPromptLen;
  if (buttons && *buttons) {
    std::array<std::string_view, kMax> all{};
    int count = split_at(buttons, all);
    b = 0;
    for (int i = 0; i < count; ++i) {
      std::string_view label = all[i].substr(0, static_cast<size_t>(max_w - 7));
      int need = static_cast<int>(label.size()) + 2;
      if (L.m > 0 && b + need + 5 > max_w) break;
      L.labels[L.m] = label;
      L.hot[L.m++] = hot_letter(label);
      b += need;
    }
  }
  L.w = std::max(b + 5, longest + 8);
  bool short_box = (flags & MB_NO_WAIT) && L.m == 0;
  L.box = style;
  L.box.fill_char = ' ';
  int top = style.top, left = style.left;
  if (flags & MB_INLINE) {
    L.n = 0;
    L.w = style.right - style.left;
    L.inline_row = style.bottom - style.top + (style.frame_style == FRAME_NONE ? 1 : -1);
  } else {
    if (top == 0) {
      top = 13 - (L.n + 5) / 2;
      left = screen_info.columns / 2 - L.w / 2;
    }
    L.box.top = box_coord(top);
    L.box.left = box_coord(left);
    L.box.bottom = box_coord(top + L.n + (short_box ? 3 : 5));
    L.box.right = box_coord(left + L.w);
  }
  if (flags & MB_ERROR) spec_set_title(L.box, " Error ");
  int s = (L.w - 1) / 2 - b / 2 + 2;
  for (int i = 0; i < L.m; ++i) {
    L.start[i] = s;
    s += static_cast<int>(L.labels[i].size()) + 2;
  }
  return L;
}

// Opens the box, exploding from its middle when asked. Returns whether a box was pushed, so
// that only a box this call opened is closed again.
bool open_box(const WindowSpec& box, bool explode) {
  if (!explode) return win_open(SAVE_WHOLE, &box) == 0;
  const int L = box.left, R = box.right;
  WindowSpec step = box;
  // The steps carry no shadow: each would darken the cells beside it once more.
  step.flags = static_cast<uint8_t>(step.flags & ~(WF_SHADOW | WF_SHADOW_ABOVE));
  int left = L + (R - L) / 2, right = R - (R - L) / 2;
  if (left == right) --left, ++right;
  bool pushed = false;
  for (; left > L; left -= 2, right += 2) {
    step.left = static_cast<uint8_t>(left);
    step.right = static_cast<uint8_t>(right);
    int r = win_open(pushed ? SAVE_NONE : SAVE_WHOLE, &step);
    if (!pushed && r == 0) pushed = true;
  }
  if (!pushed) return win_open(SAVE_WHOLE, &box) == 0;
  win_open(SAVE_NONE, &box);
  return true;
}

void write_at(const WindowSpec& box, int row, int col, std::string_view s, int bg, int fg) {
  if (s.empty()) return;
  win_text(&box, row, col, s.data(), bg, fg, static_cast<int>(std::min<size_t>(s.size(), 255)));
}

void draw_button(const Layout& L, int i, bool selected, int button_fg) {
  const WindowSpec& b = L.box;
  if (selected)
    write_at(b, L.button_row(), L.start[i], L.labels[i], b.title_bg, b.title_fg);
  else
    write_at(b, L.button_row(), L.start[i], L.labels[i], b.body_bg, button_fg);
}

int hit_label(const Layout& L, int col) {
  int x = col - L.box.left + L.edge();
  for (int i = 0; i < L.m; ++i)
    if (L.start[i] <= x && x < L.start[i] + static_cast<int>(L.labels[i].size())) return i;
  return -1;
}

int match_hot(const Layout& L, uint8_t letter) {
  if (!letter) return -1;
  for (int i = 0; i < L.m; ++i)
    if (L.hot[i] == letter) return i;
  return -1;
}

// The button loop; returns the chosen index or -1.
int choose(const Layout& L, int button_fg, int first) {
  const WindowSpec& b = L.box;
  int sel = first >= 0 && first < L.m ? first : 0;
  // A button chosen by its letter or by a click shows a moment before the box goes.
  auto take = [&](int i) {
    sel = i;
    draw_button(L, sel, true, button_fg);
    if (!ui_no_explode()) pc_delay_ms(140);
    return sel;
  };
  Modal m;
  m.show = [&] { draw_button(L, sel, true, button_fg); };
  m.hide = [&] { draw_button(L, sel, false, button_fg); };
  m.mouse = [&](int, EventRecord& ev) {
    if (L.m == 1) return 0;
    int row = ev.row(), col = ev.column();
    if (row >= b.top && row <= b.bottom && col >= b.left && col <= b.right) {
      int i = row == b.top + L.button_row() - L.edge() ? hit_label(L, col) : -1;
      if (i < 0) return MODAL_GO_ON;
      return i == sel ? i : take(i);
    }
    return ev.code == 1 ? -1 : MODAL_GO_ON;
  };
  m.key = [&](EventRecord& ev) {
    int hot = -1;
    if (ev.kind == KIND_CHAR) hot = match_hot(L, cp866_upper(static_cast<uint8_t>(ev.code)));
    else if (ev.code >= EV_ALT + 'A' && ev.code <= EV_ALT + 'Z')
      hot = match_hot(L, static_cast<uint8_t>(ev.code - EV_ALT));
    if (hot >= 0) return take(hot);
    switch (ev.code) {
      case EV_ESC: return -1;
      case EV_LEFT: sel = sel == 0 ? L.m - 1 : sel - 1; break;
      case EV_RIGHT:
      case EV_TAB: sel = (sel + 1) % L.m; break;
      case EV_ENTER: return sel;
      default: break;
    }
    return MODAL_GO_ON;
  };
  EventRecord ev{};
  return run_modal(m, ev);
}

}  // namespace

WindowSpec alert_spec = kAlert;
WindowSpec plain_spec = kPlain;
WindowSpec* const msg_styles[2] = {&alert_spec, &plain_spec};

const char* const msg_texts[6] = {
    "   Out of memory   ", " Input/Output Error ", " Yes @  No  ",
    " Yes @  No  @ Cancel ", "  Ok  ", "  Ok  @ Cancel ",
};

void msg_box_init() {
  alert_spec = kAlert;
  plain_spec = kPlain;
}

int msg_box(const WindowSpec* style, const char* text, const char* buttons, int flags,
            int first, const std::function<void(WindowSpec& style)>& place) {
  WindowSpec st = style ? *style : plain_spec;
  const int button_fg = st.fill_char;
  Layout L = lay_out(st, text, buttons, flags);
  const WindowSpec& b = L.box;
  auto draw_lines = [&] {
    for (int i = 0; i < L.n; ++i) {
      const int col = (L.w / 2 + 1) - line_cells(L.lines[i], flags) / 2;
      if (flags & MB_HOST_TEXT) win_host_text(&b, i + 2, col, L.lines[i], b.body_bg, b.body_fg, 0);
      else write_at(b, i + 2, col, L.lines[i], b.body_bg, b.body_fg);
    }
  };
  auto draw_buttons = [&] {
    if (L.m == 0 && !(flags & MB_NO_WAIT))
      write_at(b, L.button_row(), (L.w / 2 + 1) - kPromptLen / 2, kPrompt, b.body_bg,
               button_fg + 16);
    for (int i = 0; i < L.m; ++i) draw_button(L, i, false, button_fg);
  };
  // "Disable exploding windows" opens every box at once.
  bool opened = open_box(b, (flags & MB_EXPLODE) && !ui_no_explode());
  draw_lines();
  // A box that stays open after this returns (MB_NO_WAIT) is its caller's to draw again.
  BoxRedraw redraw([&] {
    if (!opened || (flags & MB_NO_WAIT)) return;
    if (place) place(st);
    L = lay_out(st, text, buttons, flags);
    win_redraw(&b);
    draw_lines();
    draw_buttons();
  });
  int result = 0;
  draw_buttons();
  if (L.m == 0) {
    if (flags & MB_NO_WAIT) return opened ? 0 : -1;
    EventRecord ev{};
    get_event(&ev, 0);
  } else {
    result = choose(L, button_fg, first);
  }
  if (opened) win_close();
  return result;
}
