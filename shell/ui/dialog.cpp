// The form engine: start, focus order, navigation by exit code, the hit test.
#include <algorithm>

#include "dialog_form.h"
#include "modal.h"
#include "ui_hooks.h"

int dialog_focus = 0;
int dialog_leave_key = 0;

namespace {

constexpr uint16_t kCtrlJ = EV_CTRL + 'J';
constexpr uint16_t kCtrlEnter = EV_CTRL + EV_ENTER;

bool known_type(uint8_t t) {
  return t == DC_TEXT || t == DC_RADIO || t == DC_CHECK || t == DC_LABEL || t == DC_BUTTONS ||
         t == DC_IGNORED;
}

void end(DialogForm& f, int result) {
  f.running = false;
  f.result = result;
}

// A missing callback counts as 0, the answer that lets the focus go.
int call(DialogCallback cb, DialogControl* c) { return cb ? cb(c) : 0; }

// Keys and clicks of a form in which no control takes the focus.
int run_passive(DialogForm& f) {
  Modal m;
  m.mouse = [&](int got, EventRecord& ev) {
    if (got != EV_PRESS) return MODAL_GO_ON;
    int hit = hit_test(f, ev);
    if (hit < 0) return MODAL_GO_ON;
    f.clicked = hit;
    return -3;
  };
  // Enter becomes Ctrl+Enter because navigate would take a plain Enter as a step to the next
  // control, while Ctrl+Enter accepts the form at once.
  m.key = [](EventRecord& ev) { return ev.code == EV_ENTER ? kCtrlEnter : int{ev.code}; };
  EventRecord ev{};
  return run_modal(m, ev);
}

int run_control(DialogForm& f) {
  switch (f.controls[f.active]->type) {
    case DC_TEXT:
      if (takes_focus(f, f.active)) return run_text_field(f, f.active);
      break;
    case DC_RADIO:
    case DC_CHECK:
      if (takes_focus(f, f.active)) return run_group(f, f.active);
      break;
    default:
      break;
  }
  // The active control cannot take the focus but another one can: the 0 makes navigate repeat the
  // last move, which is how labels and button rows are passed over.
  for (int i = 0; i < f.count; ++i)
    if (takes_focus(f, i)) return 0;
  return run_passive(f);
}

void unhandled(DialogForm& f, int code) {
  if (!(f.flags & DF_IGNORE_KEYS)) end(f, code);
}

// A leave callback that answers non-zero keeps the focus.
bool may_leave(DialogForm& f, int key) {
  // Set just for this callback, so that leave callbacks run for a click or Ctrl+Enter see 0.
  dialog_leave_key = key;
  int r = call(f.controls[f.active]->leave, f.controls[f.active]);
  dialog_leave_key = 0;
  if (r == 0) return true;
  apply_callback(f, r);
  return false;
}

void navigate(DialogForm& f, int code) {
  if (code == 0) code = f.last_nav;
  else f.last_nav = code;
  switch (code) {
    case 0:
    case EV_DOWN:
    case EV_TAB:
    case EV_SHIFT + EV_DOWN:
    case EV_SHIFT + EV_RIGHT:
      // Moving forward wraps: from index 2 of 3 controls to 0.
      if (may_leave(f, code)) f.active = (f.active + 1) % f.count;
      return;
    case EV_UP:
    case EV_SHIFT + EV_UP:
    case EV_SHIFT + EV_LEFT:
    case EV_SHIFT + EV_TAB:
      // Moving back stops at index 0 and does not skip over a control that cannot take the focus.
      // The leave callback runs even when the focus then stays.
      if (may_leave(f, code) && f.active > 0 && takes_focus(f, f.active - 1)) --f.active;
      return;
    case EV_ENTER:
      if (!may_leave(f, code)) return;
      if (f.active + 1 >= f.count) end(f, 0);
      else ++f.active;
      return;
    case kCtrlJ:
    case kCtrlEnter:
      // Here a non-zero answer does not keep the focus. CB_END ends the form with -3, and the test
      // of running keeps that from being overwritten with 0.
      apply_callback(f, call(f.controls[f.active]->leave, f.controls[f.active]));
      if (f.running) end(f, 0);
      return;
    case EV_ESC:
    case -1:
      end(f, -1);
      return;
    case -3: {
      apply_callback(f, call(f.controls[f.active]->leave, f.controls[f.active]));
      if (!f.running) return;
      // A button row is clicked without taking the focus. For other controls hit_test left
      // clicked_code at 0, so the button branches below do nothing.
      if (f.controls[f.clicked]->type != DC_BUTTONS) {
        f.active = f.clicked;
        f.pending_click = true;
      }
      int button = f.clicked_code;
      f.clicked_code = 0;
      if (button == EV_F1) {
        if (ui_hooks.help_for) ui_hooks.help_for(0);
      } else if (button == EV_ESC) {
        end(f, -1);
      } else if (button == EV_ENTER) {
        end(f, 0);
      } else if (button) {
        unhandled(f, button);
      }
      return;
    }
    default:
      unhandled(f, code);
  }
}

void push_help(const DialogControl& c, bool pushed[2]) {
  if (!ui_hooks.push_help_topic) return;
  // pushed records successful pushes alone, so pop_help takes off no topic that was not put on.
  if (c.help) pushed[0] = ui_hooks.push_help_topic(0, c.help, 0) >= 0;
  if (c.help2) pushed[1] = ui_hooks.push_help_topic(1, c.help2, 0) >= 0;
}

void pop_help(const bool pushed[2]) {
  for (int key = 0; key < 2; ++key)
    if (pushed[key] && ui_hooks.pop_help_topic) ui_hooks.pop_help_topic(key);
}

}  // namespace

bool apply_callback(DialogForm& f, int result) {
  if (result == CB_CLEAR_REDRAW) {
    win_clear(f.spec);
    draw_all(f);
  } else if (result == CB_REDRAW) {
    draw_all(f);
  } else if (result == CB_END) {
    end(f, -3);
  } else if (result < 0 && -result - 1 < f.count) {
    // A result of -3 redraws control 2; a value past the last control is ignored.
    draw_control(f, -result - 1);
  }
  return f.running;
}

int hit_test(DialogForm& f, const EventRecord& ev) {
  // Cleared first, so that a click elsewhere cannot act on a button code from an earlier one.
  f.clicked_code = 0;
  int row = ev.row(), col = ev.column();
  for (int i = 0; i < f.count; ++i) {
    DialogControl& c = *f.controls[i];
    if (c.type != DC_BUTTONS && !takes_focus(f, i)) continue;
    ControlPlace p = place_of(f, c);
    if (row < p.top || row > p.bottom || col < p.left || col > p.right) continue;
    if (c.type == DC_BUTTONS) {
      // The n-th '<' up to the clicked column picks the n-th code.
      static const uint16_t kCodes[] = {EV_ENTER, EV_ESC, EV_F1};
      const char* label = c.data.label ? c.data.label : "< Ok >  < Esc>  <Help>  ";
      const uint16_t* codes = c.extra.codes ? c.extra.codes : kCodes;
      // In the default label '<' stands at offsets 0, 8 and 16: a click at offset 10 counts two
      // and gives Esc, and one in the gap at 7 still gives Enter. The clamp covers a click left of
      // the first '<'; a label without any '<' gives 0.
      int upto = 0, total = 0;
      for (int k = 0; label[k]; ++k)
        if (label[k] == '<') {
          ++total;
          if (k <= col - p.left) ++upto;
        }
      f.clicked_code = total ? codes[std::clamp(upto - 1, 0, total - 1)] : 0;
    }
    return i;
  }
  return -1;
}

int run_dialog(const WindowSpec* spec, DialogControl* const* controls, int flags,
               const std::function<void(WindowSpec&)>& place) {
  if (!spec || !controls) return -1;
  DialogForm f;
  // The form works on a copy, so `place` can move it without touching the caller's spec.
  f.box = *spec;
  f.spec = &f.box;
  f.controls = controls;
  f.flags = flags;
  if (spec->flags != WF_ON_SCREEN) win_open(SAVE_WHOLE, spec);
  while (controls[f.count]) ++f.count;
  for (int i = 0; i < f.count; ++i)
    if (!known_type(controls[i]->type)) return 9000;
  // A form without controls still answers Enter, Esc and its keys.
  DialogControl none{};
  none.type = DC_IGNORED;
  DialogControl* only[] = {&none, nullptr};
  if (f.count == 0) {
    f.controls = only;
    f.count = 1;
  }
  for (int i = 0; i < f.count; ++i)
    if (f.controls[i]->flags & DC_FIRST) {
      f.controls[i]->flags &= static_cast<uint16_t>(~DC_FIRST);
      f.active = i;
      break;
    }
  draw_all(f);
  // Made after win_open, since BoxRedraw ties itself to the box that is current at that moment.
  // Its destructor ends the registration before f, which the lambda refers to, is gone.
  BoxRedraw redraw([&] {
    if (place) place(f.box);
    // A box the caller opened is the caller's to draw again.
    if (spec->flags != WF_ON_SCREEN) win_redraw(&f.box);
    draw_all(f);
  });
  dialog_focus = f.active;
  while (f.running) {
    DialogControl& c = *f.controls[f.active];
    cur_move(f.spec->top + c.row, f.spec->left + c.column);
    bool pushed[2] = {false, false};
    if (takes_focus(f, f.active)) push_help(c, pushed);
    int code = run_control(f);
    pop_help(pushed);
    // When a callback has already ended the form, navigating on could overwrite its result.
    if (f.running && code != kEnded) navigate(f, code);
  }
  dialog_focus = f.active;
  return f.result;
}
