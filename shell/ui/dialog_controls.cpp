// The controls of a form: where they lie, how they are drawn and how each one runs.
#include <algorithm>
#include <cstring>
#include <string>

#include "dialog_form.h"
#include "edit_session.h"
#include "modal.h"
#include "ui_hooks.h"

namespace {

// place_of uses the length of this row to centre it, its two trailing blanks included, so changing
// the text moves the buttons.
constexpr const char* kDefaultButtons = "< Ok >  < Esc>  <Help>  ";
constexpr uint16_t kCtrlJ = EV_CTRL + 'J';
constexpr uint16_t kCtrlEnter = EV_CTRL + EV_ENTER;

uint8_t clamp_u8(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
int frame_of(const WindowSpec& s) { return s.frame_style == FRAME_NONE ? 0 : 1; }

const char* text_of(const DialogControl& c) {
  if (c.type == DC_BUTTONS) return c.data.label ? c.data.label : kDefaultButtons;
  if (c.type == DC_TEXT) return c.data.text ? c.data.text : "";
  return c.data.label ? c.data.label : "";
}

// Counts up to the null pointer that ends the items; a null group or a null list counts as empty.
int item_count(const ChoiceGroup* g) {
  int n = 0;
  if (g && g->items)
    while (g->items[n]) ++n;
  return n;
}

// The box of a radio or check group.
WindowSpec group_box(const DialogForm& f, const DialogControl& c) {
  // The box is as wide as the title or the longest item plus 4, whichever is more, and 4 beyond
  // that. With a title of 5, a longest item of 7 and three items it spans left to left + 15 and
  // top to top + 4: the items lie on rows 1 to 3, with the bracket pair in columns 2 to 4 and the
  // text from column 6.
  const WindowSpec& s = *f.spec;
  const ChoiceGroup& g = *c.data.group;
  int n = item_count(&g), longest = 0;
  for (int i = 0; i < n; ++i) longest = std::max(longest, static_cast<int>(std::strlen(g.items[i])));
  int title = g.title ? static_cast<int>(std::strlen(g.title)) : 0;
  WindowSpec b = s;
  b.frame_style = static_cast<int8_t>(g.frame_style & 0xFF);
  spec_set_title(b, g.title);
  b.flags = static_cast<uint8_t>(c.flags & 0xFF);
  int top = s.top + c.row, left = s.left + c.column;
  b.top = box_coord(top);
  b.left = box_coord(left);
  b.bottom = box_coord(top + n + 1);
  b.right = box_coord(left + std::max(title, longest + 4) + 4);
  return b;
}

bool leaves(uint16_t code) {
  // These codes end a control's run even under DF_IGNORE_KEYS, so the user can still move on or
  // accept. A group handles plain Up and Down before it asks here, so those two leave text fields
  // only.
  switch (code) {
    case EV_UP: case EV_DOWN: case EV_TAB: case EV_SHIFT + EV_UP: case EV_SHIFT + EV_DOWN:
    case EV_SHIFT + EV_LEFT: case EV_SHIFT + EV_RIGHT: case EV_SHIFT + EV_TAB: case kCtrlJ:
    case kCtrlEnter:
      return true;
    default:
      return false;
  }
}

void draw_marks(const DialogForm& f, const DialogControl& c) {
  WindowSpec b = group_box(f, c);
  const ChoiceGroup& g = *c.data.group;
  bool radio = c.type == DC_RADIO;
  for (int i = 0, n = item_count(&g); i < n; ++i) {
    // Without a marks array the mark stays blank. Only column 3 is written, so a change of marks
    // leaves brackets and item text untouched.
    char mark[2] = {' ', 0};
    if (g.marks && g.marks[i]) mark[0] = radio ? '\x07' : 'X';
    win_text_own(&b, i + 1, 3, mark, 1);
  }
}

void draw_group(const DialogForm& f, const DialogControl& c) {
  WindowSpec b = group_box(f, c);
  if (win_open(SAVE_NONE, &b) != 0) return;
  bool radio = c.type == DC_RADIO;
  const ChoiceGroup& g = *c.data.group;
  for (int i = 0, n = item_count(&g); i < n; ++i) {
    win_text_own(&b, i + 1, 2, radio ? "(" : "[", 1);
    win_text_own(&b, i + 1, 4, radio ? ")" : "]", 1);
    win_text_own(&b, i + 1, 6, g.items[i], 0);
  }
  draw_marks(f, c);
}

int call(DialogCallback cb, DialogControl* c) { return cb ? cb(c) : 0; }

}  // namespace

// Fields, labels and button rows are cut at the dialog's interior; a row outside it leaves them
// without a cell.
ControlPlace place_of(const DialogForm& f, DialogControl& c) {
  const WindowSpec& s = *f.spec;
  ControlPlace p{};
  if (c.type == DC_RADIO || c.type == DC_CHECK) {
    WindowSpec b = group_box(f, c);
    p = {b.top, b.left, b.bottom, b.right};
  } else {
    int fr = frame_of(s);
    int len = static_cast<int>(std::strlen(text_of(c)));
    int row = c.row, col = c.column;
    if (c.type == DC_BUTTONS) {
      // For a button row, 0 in row or column means it is placed here: on the last row inside the
      // frame, and centred. In a framed box from row 5 to 20 and column 10 to 69, the 24 default
      // characters go to row 19, columns 27 to 50.
      if (row == 0) row = s.bottom - s.top - fr;
      if (col == 0) col = (s.right - s.left - len) / 2;
    }
    int w = c.width ? c.width : len;
    p.top = p.bottom = s.top + row;
    p.left = s.left + col;
    p.right = std::min({p.left + w - 1, s.right - fr, static_cast<int>(screen_info.columns)});
    bool on_row = p.top >= std::max(s.top + fr, 1) &&
                  p.top <= std::min<int>(s.bottom - fr, screen_info.rows);
    // An edge one short of left makes width() 0, which draw_control and takes_focus test for.
    if (!on_row) p.right = p.left - 1;
  }
  // Stored relative to the dialog's corner, like the control's own row and column, and limited to
  // the 8-bit range.
  c.bottom = clamp_u8(p.bottom - s.top);
  c.right = clamp_u8(p.right - s.left);
  return p;
}

bool takes_focus(const DialogForm& f, int index) {
  DialogControl& c = *f.controls[index];
  // run_group takes the cursor modulo the item count, so a group refused here must not be run.
  if (c.type == DC_RADIO || c.type == DC_CHECK) return item_count(c.data.group) > 0;
  return c.type == DC_TEXT && c.data.text && place_of(f, c).width() > 0;
}

void draw_control(DialogForm& f, int index) {
  DialogControl& c = *f.controls[index];
  if (c.type != DC_IGNORED) place_of(f, c);  // fills in bottom and right
  switch (c.type) {
    case DC_RADIO:
    case DC_CHECK:
      if (item_count(c.data.group) > 0) draw_group(f, c);
      return;
    case DC_TEXT:
    case DC_LABEL:
    case DC_BUTTONS: {
      ControlPlace p = place_of(f, c);
      // The width shares one argument with the TX_PAD bit, hence the limit of 255.
      int w = std::min(p.width(), 255);
      if (w <= 0) return;
      scr_text(p.top, p.left, text_of(c), c.normal_bg, c.normal_fg, w | TX_PAD);
      if (c.flags & DC_BRACKETS) {
        scr_text(p.top, p.left - 1, "[", c.normal_bg, c.normal_fg, 1);
        scr_text(p.top, p.left + w, "]", c.normal_bg, c.normal_fg, 1);
      }
      return;
    }
    default:
      return;
  }
}

void draw_all(DialogForm& f) {
  for (int i = 0; i < f.count; ++i) draw_control(f, i);
}

int run_text_field(DialogForm& f, int index) {
  DialogControl& c = *f.controls[index];
  ControlPlace p = place_of(f, c);
  // A capacity of 0 means the present length: the text can be changed or shortened but not grow
  // beyond it.
  int capacity = c.capacity ? c.capacity : static_cast<int>(std::strlen(c.data.text));
  EditLine line{c.data.text, static_cast<uint16_t>(capacity), static_cast<uint16_t>(p.top),
                clamp_u8(p.left), clamp_u8(p.right), c.edit_bg, c.edit_fg,
                static_cast<uint16_t>(c.flags & 0x3FFF)};
  const std::string before = c.data.text;
  // At a new screen size the field follows its box (the form has moved it by then).
  BoxRedraw follow([&] {
    // The session keeps a reference to line, so a new row and columns written here reach its own
    // placing. For the same reason line has to outlive the session.
    const ControlPlace q = place_of(f, c);
    line.row = static_cast<uint16_t>(q.top);
    line.first_col = clamp_u8(q.left);
    line.last_col = clamp_u8(q.right);
  });
  EditSession edit(line);
  // A field that cannot be edited answers like Esc.
  if (!edit.ok()) return EV_ESC;
  if (f.pending_click) {
    // The click that chose this field is pushed back, so the editor reads it as its first event
    // and sets the cursor from it.
    push_event(&f.click);
    f.pending_click = false;
  }
  int code;
  for (;;) {
    EventRecord ev{};
    // The loop runs the same session again after an unwanted key or click, so cursor, scrolling
    // and insert mode carry on where they were.
    int r = edit.run(&ev);
    if (r >= 0) {
      code = EV_ENTER;
    } else if (r == -1) {
      code = EV_ESC;
    } else if (r == -3) {
      int hit = hit_test(f, ev);
      if (hit < 0 || hit == index) {
        ui_bell();
        continue;
      }
      // The hit control and the click are left in the form for the clicked control's first pass.
      f.clicked = hit;
      f.click = ev;
      code = -3;
    } else if (leaves(ev.code) || !(f.flags & DF_IGNORE_KEYS)) {
      code = ev.code;
    } else {
      continue;
    }
    break;
  }
  // Redraws the field in its normal colours, since the editor leaves it in the editing ones.
  draw_control(f, index);
  // The callback runs only when the content differs from what it was at entry; if it ends the
  // form, that outweighs the exit code.
  if (before != c.data.text && !apply_callback(f, call(c.change, &c))) return kEnded;
  return code;
}

int run_group(DialogForm& f, int index) {
  DialogControl& c = *f.controls[index];
  ChoiceGroup& g = *c.data.group;
  const int n = item_count(&g);
  const bool radio = c.type == DC_RADIO;
  WindowSpec box = group_box(f, c);
  auto first_row = [&] { return box.top + frame_of(box); };
  int cur = 0;
  // A radio group starts on its marked item, a check group on the first; with nothing marked, cur
  // reaches n and goes back to 0.
  if (radio && g.marks)
    while (cur < n && !g.marks[cur]) ++cur;
  if (cur == n) cur = 0;
  // Selects (radio) or toggles (check) item i; false when the change callback ended the form.
  auto change = [&](int i) {
    if (!g.marks) return true;
    if (radio) {
      // Choosing the radio item that is already marked changes nothing, so the callback is not
      // called.
      if (g.marks[i]) return true;
      std::fill(g.marks, g.marks + n, uint8_t{0});
      g.marks[i] = 1;
    } else {
      g.marks[i] = !g.marks[i];
    }
    draw_marks(f, c);
    return apply_callback(f, call(c.change, &c));
  };
  Modal m;
  m.show = [&] {
    box = group_box(f, c);  // the form may have moved at a new screen size
    cur_shape(CUR_UNDERLINE);
    win_cur_move(&box, cur + 1, 3);
  };
  m.hide = [] { cur_shape(CUR_HIDDEN); };
  m.mouse = [&](int, EventRecord& ev) {
    // In a framed box with its top at 6 the items start at row 7, so a press on row 9 is item 2.
    // Presses on the side borders don't count as an item.
    int item = ev.row() - first_row();
    if (item >= 0 && item < n && ev.column() > box.left && ev.column() < box.right) {
      cur = item;
      return change(item) ? MODAL_GO_ON : kEnded;
    }
    int hit = hit_test(f, ev);
    if (hit == index) return MODAL_GO_ON;
    if (hit < 0) {
      if (f.flags & DF_IGNORE_KEYS) return MODAL_GO_ON;
      return int{kCtrlEnter};  // a click beside every control accepts the form
    }
    f.clicked = hit;
    f.click = ev;
    return -3;
  };
  m.key = [&](EventRecord& ev) {
    uint16_t code = ev.code;
    bool space = ev.kind == KIND_CHAR && code == ' ';
    // Down wraps from the last item to the first, while Up stops at the first. In a radio group
    // moving also selects, and Space acts as Down; in a check group moving leaves the marks alone.
    if (code == EV_DOWN || (radio && space)) {
      cur = (cur + 1) % n;
      if (radio && !change(cur)) return kEnded;
    } else if (code == EV_UP) {
      if (cur == 0) return MODAL_GO_ON;
      --cur;
      if (radio && !change(cur)) return kEnded;
    } else if (!radio && (space || (ev.kind == KIND_CHAR && code == 'X'))) {
      if (!change(cur)) return kEnded;
    } else if (leaves(code) || code == EV_ENTER || code == EV_ESC || !(f.flags & DF_IGNORE_KEYS)) {
      return int{code};
    }
    return MODAL_GO_ON;
  };
  // A click that moved the focus here is this control's first event.
  EventRecord ev = f.click;
  const bool replay = f.pending_click;
  f.pending_click = false;
  if (replay) {
    // The kept click goes straight to the mouse handler; when its answer already ends the run, the
    // modal loop is not entered.
    if (int answer = m.mouse(EV_PRESS, ev); answer != MODAL_GO_ON) return answer;
  }
  return run_modal(m, ev);
}
