// editor_run: one call of an edit. The state comes from the caller's context and goes back
// into it, so the caller can stop the editor, do its own work and go on.
#include <algorithm>
#include <new>

#include "dos.h"
#include "editor_internal.h"
#include "msg_box.h"

namespace {

bool g_running = false;  // an editor_run is on: its state lives in it, not in the context

bool restore(Editor& e) {
  EditContext& k = *e.ctx;
  if (k.active) {
    e.s = k.saved_state;
    return true;
  }
  e.s = EditorState{};
  // A node's length word has room for lengths below 4096 beside the line end.
  e.s.max_line_length = static_cast<uint16_t>(
      k.max_line_length ? std::min<int>(k.max_line_length, kLengthMask) : kEditDefaultLineLength);
  e.s.tab_size = k.tab_size ? k.tab_size : kEditDefaultTab;
  if (!text_start(e)) return false;
  k.active = 1;
  return true;
}

void release(Editor& e) {
  EditContext& k = *e.ctx;
  clipboard_free(e);
  delete[] e.s.line_buffer;
  e.s.line_buffer = nullptr;
  codes_drop(e);
  store_release(e);
  k.saved_state = EditorState{};
  k.command = k.save_mode = k.changed = k.active = 0;
}

void finish(Editor& e, EventRecord* out) {
  EditContext& k = *e.ctx;
  if (e.s.modified & 1) store_current(e);
  k.changed = e.s.modified ? 1 : 0;
  k.saved_state = e.s;
  if (out) *out = e.last;
}

// A short note while the file is read or written.
struct Note {
  explicit Note(const char* text) : open(msg_box(&plain_spec, text, nullptr, MB_NO_WAIT) == 0) {}
  ~Note() {
    if (open) win_close();
  }
  bool open;
};

int load(Editor& e) {
  EditContext& k = *e.ctx;
  text_start(e);
  e.s.read_only = 0;
  e.s.stamp_known = 0;
  const int attr = dos_get_attr(k.file_name ? k.file_name : "");
  int r;
  {
    Note note("   Reading file...   ");
    r = text_load(e, k.file_name);
  }
  if (r != 0) {
    text_start(e);
    codes_drop(e);
    e.s.binary = 0;
    return r;
  }
  if (attr >= 0 && (attr & DOS_A_RDONLY)) {
    e.s.read_only = 1;
    if (k.window) k.window->body_bg = 12;
  }
  if (e.s.binary) e.s.read_only = 1;
  return 0;
}

void open_window(Editor& e) {
  EditContext& k = *e.ctx;
  win_open((k.command & EC_NO_SAVE_SCREEN) ? SAVE_NONE : SAVE_WHOLE, k.window);
  e.s.window_shown = 1;
  e.status_dirty = true;
  draw_all(e);
}

// The key loop: one event a turn until one ends the call.
int key_loop(Editor& e) {
  EditorState& s = e.s;
  const unsigned size = scr_size_changes();
  for (;;) {
    // A resize seen by a box the editor opened lays the editor out again as soon as it closes.
    if (scr_size_changes() != size) return ED_RESIZED;
    draw_status(e);
    const int32_t top = s.top_line;
    const uint16_t scroll = s.scroll_column;
    win_cur_move(s.window, s.window_row, cursor_cell(e));
    cur_shape(s.insert_mode == 1 ? CUR_UNDERLINE : CUR_BLOCK);
    EventRecord ev{};
    const int kind = get_event(&ev, EM_KEEP_HELD | EM_DRAG | EM_RESIZE);
    cur_shape(CUR_HIDDEN);
    e.last = ev;
    if (kind == EV_NONE) continue;
    const int r = handle_event(e, kind, ev);
    if (s.scroll_column != scroll || s.top_line > top + 1 || s.top_line + 1 < top) {
      draw_all(e);
    } else if (s.top_line == top + 1) {
      win_scroll(s.window, 1, 1);
      draw_rows(e, s.rows, s.rows);
    } else if (s.top_line + 1 == top) {
      win_scroll(s.window, 0, 1);
      draw_rows(e, 1, 1);
    }
    if (r >= 0) return r;
  }
}

}  // namespace

int editor_run(EditContext* context, EventRecord* event_out) {
  if (!context) return ED_NO_MEMORY;
  Editor e;
  e.ctx = context;
  EditContext& k = *context;
  const bool was_active = k.active != 0;
  if ((k.command & EC_SAVE) && !was_active) return ED_NO_HANDLE;
  if (!was_active && (k.command & EC_END)) return ED_DONE;
  if (!restore(e)) {
    release(e);
    return ED_NO_MEMORY;
  }
  e.s.window = k.window;
  if (k.window) {
    e.s.rows = static_cast<uint8_t>(k.window->bottom - k.window->top - 1);
    e.s.columns = static_cast<uint8_t>(k.window->right - k.window->left - 1);
    k.window->title_bg = k.block_colours[0];
    k.window->title_fg = k.block_colours[1];
  }
  if (!e.s.line_buffer) {
    e.s.line_buffer = new (std::nothrow) char[line_buffer_size(e.s.max_line_length)];
    if (!e.s.line_buffer) {
      msg_box(&alert_spec, "   Out of memory   ", "  Ok  ", 0);
      release(e);
      return ED_NO_MEMORY;
    }
    buf_set_length(e, 0);
    load_current(e);
  }
  bool show = !was_active || (k.command & EC_REOPEN) || !e.s.window_shown;
  if (k.command & EC_CLEAR) {
    text_start(e);
    codes_drop(e);
    e.s.read_only = 0;
    e.s.binary = 0;
    e.s.line_end = LINE_END_CRLF;
    e.s.stamp_known = 0;
    e.s.open_end = 0;
    load_current(e);
    show = true;
  }
  if (k.command & EC_LOAD) {
    const int r = load(e);
    load_current(e);
    if (r != 0) {
      e.s.window_shown = 0;
      finish(e, event_out);
      return r;
    }
    show = true;
  }
  // A text found read-only or binary stays so for the whole edit, whatever the caller asks.
  if (e.s.read_only) k.command |= EC_READ_ONLY;
  if (k.command & EC_SAVE) {
    int r = store_current(e) ? 0 : ED_NO_MEMORY;
    if (r == 0) {
      Note note("   Saving file...   ");
      r = text_save(e, k.file_name, k.save_mode);
    }
    e.no_memory = false;
    if (r != 0) {
      finish(e, event_out);
      return r;
    }
    k.command &= ~EC_SAVE;
    e.s.modified = 0;
  }
  if (k.command & EC_END) {
    release(e);
    return ED_DONE;
  }
  if (!k.window) {
    finish(e, event_out);
    return ED_DONE;
  }
  if (show) open_window(e);
  e.status_dirty = true;
  g_running = true;
  const int r = key_loop(e);
  g_running = false;
  finish(e, event_out);
  return r;
}

void editor_redraw(EditContext* context) {
  if (g_running || !context || !context->active || !context->window) return;
  Editor e;
  e.ctx = context;
  if (!restore(e)) return;
  if (!e.s.window_shown) return;  // not drawn yet: nothing to draw again
  e.s.window = context->window;
  const WindowSpec& w = *context->window;
  e.s.rows = static_cast<uint8_t>(w.bottom - w.top - 1);
  e.s.columns = static_cast<uint8_t>(w.right - w.left - 1);
  // The cursor's line stays inside a window that got lower.
  if (e.s.rows > 0 && e.s.current_line >= e.s.top_line + e.s.rows)
    e.s.top_line = static_cast<uint16_t>(e.s.current_line - e.s.rows + 1);
  e.s.window_row = static_cast<uint8_t>(e.s.current_line - e.s.top_line + 1);
  win_redraw(context->window);
  e.s.window_shown = 1;
  e.status_dirty = true;
  draw_all(e);
  draw_status(e);
  finish(e, nullptr);
}
