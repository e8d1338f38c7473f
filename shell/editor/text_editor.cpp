// The editor as the user sees it: the title row, the key bar, and the commands the core hands
// back (save, save as, clear, open another file, quit) with their questions and messages.
#include <cstring>
#include <string>

#include "editor.h"
#include "dos.h"
#include "file_dialog.h"
#include "file_pager.h"
#include "messages.h"
#include "msg_box.h"
#include "ui_hooks.h"

namespace {

enum Pending { NONE = 0, OPEN = 1, QUIT = 3, CLEAR = 4 };

class FrontEnd {
 public:
  FrontEnd(const char* name, int mode, const WindowSpec* panel)
      : ro_(mode & TE_READ_ONLY), description_(mode & TE_DESCRIPTION), panel_(panel) {
    if (name && *name) name_ = name;
  }

  bool make_window() {
    const int rows = screen_info.rows;
    win_.frame_style = FRAME_SINGLE;
    win_.fill_char = ' ';
    if (panel_) {
      win_.body_bg = panel_->body_bg, win_.body_fg = panel_->body_fg;
      win_.frame_bg = panel_->frame_bg, win_.frame_fg = panel_->frame_fg;
      win_.title_bg = panel_->title_bg, win_.title_fg = panel_->title_fg;
    } else {
      win_.body_bg = win_.frame_bg = win_.title_bg = 1;
      win_.body_fg = win_.frame_fg = 11;
      win_.title_fg = 14;
    }
    if (description_ && panel_) {
      win_.left = panel_->left;
      win_.right = panel_->right;
      win_.top = box_coord(panel_->top + 10);
      win_.bottom = panel_->bottom;
      spec_set_title(win_, message_text(MSG_EDIT_DIRINFO));
      if (win_.right - win_.left <= 2 || win_.bottom - win_.top <= 2) return false;
    } else {
      win_.top = 2;
      win_.bottom = box_coord(rows - 1);
      win_.left = 1;
      win_.right = box_coord(screen_info.columns);
    }
    body_bg_ = win_.body_bg;
    return true;
  }

  void run() {
    if (!make_window()) return;
    win_open(SAVE_WHOLE, nullptr);
    const WindowSpec alert = alert_spec, plain = plain_spec;
    const UiColours k = ui_colours();
    alert_spec.fill_char = 7;
    plain_spec.fill_char = 0;
    plain_spec.title_bg = k.error_bg;
    plain_spec.title_fg = k.find_fg;
    set_up_context(k);
    draw_bars(k);
    // A box the editor opens between its runs (the file-name dialog, a question) keeps the
    // editor laid out under it when the screen changes size.
    BoxRedraw redraw([&] {
      if (paging_) return;  // the view of a large file keeps its cells
      win_redraw(nullptr);
      if (!make_window()) return;
      place_status();
      draw_bars(k);
      draw_name(k);
      editor_redraw(&ctx_);
    });
    int command = EC_NO_SAVE_SCREEN | (name_.empty() ? EC_CLEAR : EC_LOAD);
    for (;;) {
      draw_name(k);
      if ((command & EC_LOAD) && large_view()) {
        command = page(k);
        if (command < 0) break;
        continue;
      }
      ctx_.file_name = name_.empty() ? nullptr : name_.c_str();
      ctx_.command = static_cast<uint16_t>(command | (ro_ ? EC_READ_ONLY : 0));
      // A new text starts in the window's own colours (a read-only file turns them).
      if (command & (EC_LOAD | EC_CLEAR)) win_.body_bg = body_bg_;
      EventRecord ev{};
      const int r = editor_run(&ctx_, &ev);
      const bool loaded = command & EC_LOAD, saved = command & EC_SAVE, ended = command & EC_END;
      command = EC_NO_SAVE_SCREEN;
      if (r == ED_DONE && ended) break;
      if (r == ED_RESIZED) {
        // The whole screen is the editor's: it is drawn again at the new size.
        if (!make_window()) break;
        place_status();
        draw_bars(k);
        command = EC_NO_SAVE_SCREEN | EC_REOPEN;
        continue;
      }
      int next = act(r, ev, loaded, saved);
      if (next < 0) break;
      command = next;
    }
    if (ctx_.active) {
      ctx_.command = EC_END | EC_NO_SAVE_SCREEN;
      editor_run(&ctx_, nullptr);
    }
    win_close();
    alert_spec = alert;
    plain_spec = plain;
  }

 private:
  bool paging_ = false;  // a large file is viewed a window at a time

  void set_up_context(const UiColours& k) {
    ctx_ = EditContext{};
    ctx_.window = &win_;
    ctx_.block_colours[0] = win_.body_fg & 7;
    ctx_.block_colours[1] = win_.body_bg;
    ctx_.status_colours[0] = k.message_bg;
    ctx_.status_colours[1] = k.message_fg;
    ctx_.dialog_colours[0] = k.message_bg;
    ctx_.dialog_colours[1] = k.message_fg;
    ctx_.dialog_colours[2] = k.edit_bg;
    ctx_.dialog_colours[3] = k.message_fg;
    place_status();
  }

  // The status stands at the right end of the title row, the key bar's hot zones on the last.
  void place_status() {
    const int d = status_shift();
    ctx_.line_count_at[0] = 1, ctx_.line_count_at[1] = static_cast<uint8_t>(62 + d);
    ctx_.line_number_at[0] = 1, ctx_.line_number_at[1] = static_cast<uint8_t>(70 + d);
    ctx_.column_at[0] = 1, ctx_.column_at[1] = static_cast<uint8_t>(76 + d);
    const uint8_t last = static_cast<uint8_t>(screen_info.rows);
    zones_[0] = {EV_F7, last, 33, last, 41};
    zones_[1] = {-(EV_SHIFT + EV_F7), last, 33, last, 41};
    zones_[2] = {EV_F8, last, 45, last, 53};
    ctx_.hot_zones = zones_;
    ctx_.hot_zone_count = 3;
  }

  void draw_bars(const UiColours& k) {
    const int last = screen_info.rows;
    const int width = screen_info.columns;
    scr_text(1, 1, message_text(MSG_FILE), k.message_bg, k.message_fg, TX_PAD | width);
    static const char kStatus[] = "\xba       \xb3      :    ";
    scr_text(1, 60 + status_shift(), kStatus, k.message_bg, k.message_fg, 0);
    scr_text(last, 1, message_text(MSG_EDITOR_KEY_BAR), k.message_bg, k.message_fg, TX_PAD | width);
    static const struct {
      int col;
      const char* key;
    } kKeys[] = {{2, "F2"}, {12, "F4"}, {23, "F5"}, {33, "F7"}, {45, "F8"}, {72, "F10"}};
    for (const auto& key : kKeys) scr_text(last, key.col, key.key, k.message_bg, k.error_bg, 0);
    if (ro_) scr_text(last, 60, "ReadOnly", k.message_bg, k.error_bg, 0);
  }

  // How far a wider screen moves the status of the title row to the right.
  static int status_shift() { return screen_info.columns - 80; }

  void draw_name(const UiColours& k) {
    const char* shown = name_.empty() ? message_text(MSG_NONE) : name_.c_str();
    scr_text(1, 9, shown, k.message_bg, k.message_fg, TX_PAD | 50);
  }

  // A file too large to load whole is viewed a window at a time.
  bool large_view() const {
    if (!ro_ || description_ || name_.empty()) return false;
    DosFileStamp st{};
    return dos_file_stamp(name_, st) == 0 && st.size >= kPagerFrom;
  }

  // The view of a large file, until a command of the front end's own takes the window: the
  // next command, or -1 to leave.
  int page(const UiColours& k) {
    paging_ = true;
    const int r = page_loop(k);
    paging_ = false;
    return r;
  }
  int page_loop(const UiColours& k) {
    if (ctx_.active) {
      ctx_.command = EC_END | EC_NO_SAVE_SCREEN;
      editor_run(&ctx_, nullptr);
    }
    PagerPlace place;
    for (;;) {
      draw_name(k);
      EventRecord ev{};
      const int r = page_file(name_.c_str(), win_, ctx_, place, ev);
      if (r == PAGE_RESIZED) {
        // Laid out again at the new size, where the view stood.
        if (!make_window()) return -1;
        place_status();
        draw_bars(k);
        continue;
      }
      if (r == PAGE_UNREADABLE) error(MSG_NO_HANDLE_OR_PROTECT_FILE);
      if (r != PAGE_KEY && r != PAGE_CLICK) return -1;
      const int c = r == PAGE_CLICK ? ev.column() : 0;
      if (ev.code == EV_F4 || (c >= 12 && c <= 19)) return clear(true);
      if (ev.code == EV_F5 || (c >= 23 && c <= 29)) return open(true);
      save_copy();
    }
  }

  // Shift-F2 in the view of a large file: the file under a new name, and the view goes on
  // with that name, as after the editor's save.
  void save_copy() {
    const char* chosen = ask_file_name("*.*", 0, 0);
    if (!chosen) return;
    const std::string target = chosen;
    uint16_t mode = SAVE_CREATE | SAVE_NEW_ONLY | SAVE_ANY_VERSION;
    for (;;) {
      const int r = page_save_copy(name_.c_str(), target.c_str(), mode);
      switch (r) {
        case 0: name_ = target; return;
        case ED_EXISTS:
          if (!yes(MSG_FILE_ALREADY_EXIST_OVERWRITE)) return;
          mode &= ~SAVE_NEW_ONLY;
          continue;
        case ED_NOT_FOUND: error(MSG_CANT_CREATE_FILE, target.c_str()); return;
        case ED_LINK_GONE: error(MSG_LINK_TARGET_GONE); return;
        case ED_LINK_LOCKED: error(MSG_LINK_TARGET_LOCKED); return;
        case ED_NO_MEMORY: error(MSG_OUT_OF_MEMORY); return;
        case ED_NO_HANDLE:
        case ED_DENIED: error(MSG_NO_HANDLE_OR_PROTECT_FILE); return;
        default: error(MSG_INPUT_OUTPUT_ERROR); return;
      }
    }
  }

  bool read_only_text() const { return ro_ || ctx_.saved_state.read_only; }

  int continue_editing() const { return EC_NO_SAVE_SCREEN; }

  int error(int message, const char* extra = nullptr) {
    std::string text = message_text(message);
    if (extra) text += extra;
    msg_box(&alert_spec, text.c_str(), message_text(MSG_OK_BUTTON), 0);
    return continue_editing();
  }

  // Yes/No question in the alert style: true for Yes.
  bool yes(int message) {
    return msg_box(&alert_spec, message_text(message), message_text(MSG_YES_NO_BUTTONS), 0) == 0;
  }

  int act(int r, const EventRecord& ev, bool loaded, bool saved) {
    switch (r) {
      case ED_DONE: {
        const Pending p = pending_;
        pending_ = NONE;
        if (saved && p == CLEAR) return clear(false);
        if (saved && p == OPEN) return open(false);
        return continue_editing();
      }
      case ED_KEY:
        switch (ev.code) {
          case EV_F10:
          case EV_ESC: return quit();
          case EV_F2: return save(false, true, NONE);
          case EV_SHIFT + EV_F2: return save(true, true, NONE);
          case EV_F4: return clear(true);
          case EV_F5: return open(true);
          case EV_SHIFT + EV_F10: return save(false, true, QUIT);
          default: return continue_editing();
        }
      case ED_CLICK: {
        if (ev.row() != screen_info.rows) return continue_editing();
        const int c = ev.column();
        if (c >= 2 && c <= 8) return save(ev.code == 1, false, NONE);
        if (c >= 12 && c <= 19) return clear(true);
        if (c >= 23 && c <= 29) return open(true);
        if (c >= 72 && c <= 79) return quit();
        return continue_editing();
      }
      case ED_NO_MEMORY:
        error(MSG_OUT_OF_MEMORY);
        // The text is still held after a failed save: the user can try again elsewhere.
        return saved ? continue_editing() : -1;
      case ED_IO_ERROR:
        pending_ = NONE;
        return error(MSG_INPUT_OUTPUT_ERROR);
      case ED_NOT_FOUND:
        if (loaded) {
          if (yes(MSG_FILE_DOES_NOT_EXIST_CREATE)) {
            ctx_.save_mode = SAVE_CREATE;
            return continue_editing();
          }
          name_.clear();
          return EC_NO_SAVE_SCREEN | EC_CLEAR;
        }
        pending_ = NONE;
        error(MSG_CANT_CREATE_FILE, name_.c_str());
        name_.clear();
        return continue_editing();
      case ED_EXISTS:
        if (yes(MSG_FILE_ALREADY_EXIST_OVERWRITE)) {
          ctx_.save_mode &= ~SAVE_NEW_ONLY;
          return EC_NO_SAVE_SCREEN | EC_SAVE | (pending_ == QUIT ? EC_END : 0);
        }
        pending_ = NONE;
        name_.clear();
        return continue_editing();
      case ED_CHANGED:
        if (yes(MSG_FILE_CHANGED_OVERWRITE)) {
          ctx_.save_mode |= SAVE_ANY_VERSION;
          return EC_NO_SAVE_SCREEN | EC_SAVE | (pending_ == QUIT ? EC_END : 0);
        }
        pending_ = NONE;
        return continue_editing();
      case ED_LINK_GONE:
      case ED_LINK_LOCKED:
        pending_ = NONE;
        return error(r == ED_LINK_GONE ? MSG_LINK_TARGET_GONE : MSG_LINK_TARGET_LOCKED);
      case ED_NO_HANDLE:
      case ED_DENIED:
        error(MSG_NO_HANDLE_OR_PROTECT_FILE);
        pending_ = NONE;
        return saved ? continue_editing() : -1;
      default:
        error(MSG_UNKNOWN_RETURN_CODE);
        return -1;
    }
  }

  int save(bool ask_name, bool from_key, Pending then) {
    if (name_.empty() || ask_name) {
      const char* chosen = ask_file_name("*.*", 0, 0);
      if (!chosen) return continue_editing();
      name_ = chosen;
      // Another file than the one read: what that one was is no measure of it.
      ctx_.save_mode = SAVE_CREATE | SAVE_NEW_ONLY | SAVE_ANY_VERSION;
    } else {
      // A viewed text that nobody changed is already what its file holds.
      if (read_only_text() && !ctx_.changed) {
        if (then == QUIT) return -1;
        return continue_editing();
      }
      if (!from_key) {
        std::string text = message_text(MSG_CONFIRM_SAVING_TO);
        if (name_.size() < 60 && !text.empty() && text.back() == '@') text.back() = ' ';
        text += name_;
        if (msg_box(&plain_spec, text.c_str(), message_text(MSG_YES_NO_BUTTONS), 0) != 0)
          return continue_editing();
      }
      ctx_.save_mode = SAVE_CREATE;
    }
    pending_ = then;
    return EC_NO_SAVE_SCREEN | EC_SAVE | (then == QUIT ? EC_END : 0);
  }

  // The question before a changed text is left: -2 go on with the pending command, or the
  // next command.
  int ask_changed(Pending then) {
    if (!ctx_.changed) return -2;
    const int a = msg_box(&alert_spec, message_text(MSG_FILE_WAS_CHANGED_SAVE),
                          message_text(MSG_SAVE_DONT_SAVE_CONTINUE), 0);
    if (a == 0) return save(false, true, then);
    if (a == 1) return -2;
    return continue_editing();
  }

  int quit() {
    const int a = ask_changed(QUIT);
    return a == -2 ? -1 : a;
  }

  int clear(bool ask) {
    if (ask) {
      const int a = ask_changed(CLEAR);
      if (a != -2) return a;
    }
    name_.clear();
    ctx_.changed = 0;
    return EC_NO_SAVE_SCREEN | EC_CLEAR;
  }

  int open(bool ask) {
    if (ask) {
      const int a = ask_changed(OPEN);
      if (a != -2) return a;
    }
    name_.clear();
    const char* chosen = ask_file_name("*.*", 0, 0);
    if (!chosen) return clear(false);
    name_ = chosen;
    ctx_.save_mode = 0;
    return EC_NO_SAVE_SCREEN | EC_LOAD;
  }

  bool ro_, description_;
  const WindowSpec* panel_;
  std::string name_;
  WindowSpec win_{};
  uint8_t body_bg_ = 0;
  EditContext ctx_{};
  HotZone zones_[3]{};
  Pending pending_ = NONE;
};

}  // namespace

void run_text_editor(const char* file_name, int mode, const WindowSpec* panel_window) {
  FrontEnd(file_name, mode, panel_window).run();
}
