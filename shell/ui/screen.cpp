// Screen detection, modes, start-up and shutdown of the window system, the cursor.
#include <cstring>
#include <vector>

#include "input.h"
#include "msg_box.h"
#include "pc.h"
#include "ui_state.h"

ScreenInfo screen_info{};
UiScreenState ui_screen;

namespace {
std::vector<const char*> g_titles{nullptr};
}

void spec_set_title(WindowSpec& spec, const char* title) {
  if (!title) {
    spec.title = 0;
    return;
  }
  for (size_t i = 1; i < g_titles.size(); ++i)
    if (g_titles[i] == title) {
      spec.title = static_cast<uint32_t>(i);
      return;
    }
  g_titles.push_back(title);
  spec.title = static_cast<uint32_t>(g_titles.size() - 1);
}

const char* spec_title(const WindowSpec& spec) {
  return spec.title < g_titles.size() ? g_titles[spec.title] : nullptr;
}

uint8_t* screen_cells() { return pc_video(0); }

uint8_t* scr_cell(int row, int col) {
  if (row < 1 || col < 1 || row > screen_info.rows || col > screen_info.columns) return nullptr;
  return screen_cells() + cell_offset(row, col);
}

void put_cell(int row, int col, uint8_t ch, uint8_t attr) {
  uint8_t* c = screen_cells() + cell_offset(row, col);
  c[0] = ch;
  if (attr) c[1] = attr;
}

Interior interior_of(const WindowSpec* spec) {
  if (!spec) spec = &ui_screen.full;
  int f = spec->frame_style == FRAME_NONE ? 0 : 1;
  return {spec->top + f, spec->left + f, spec->bottom - f, spec->right - f};
}

int window_state() { return ui_screen.state; }

void scr_detect() {
  const PcVideo& v = pc_bios();
  ScreenInfo& s = screen_info;
  s = ScreenInfo{};
  s.adapter = v.adapter;
  s.status_port = v.adapter == PC_MONO ? 0x3BA : 0x3DA;
  s.pages = (v.adapter == PC_VGA || v.adapter == PC_EGA) ? 8 : 4;
  s.mode = v.mode;
  if (v.mode >= 4 && v.mode != 7) {
    s.pages = v.adapter == PC_EGA ? 2 : 1;
    return;
  }
  s.active_page = v.page;
  s.buffer_segment = (v.adapter == PC_MONO || v.mode == 7) ? 0xB000 : 0xB800;
  s.page_offset = v.page_offset;
  s.page_size = v.page_size;
  s.columns = v.cols;
  s.rows = v.rows;
  s.screen_bytes = static_cast<uint32_t>(s.rows * s.columns * 2);
}

namespace {
unsigned g_size_changes = 0;
}

unsigned scr_size_changes() { return g_size_changes; }

bool scr_follow_size() {
  if (screen_info.rows == pc_rows() && screen_info.columns == pc_cols()) return false;
  ++g_size_changes;
  screen_info.rows = static_cast<uint16_t>(pc_rows());
  screen_info.columns = static_cast<uint16_t>(pc_cols());
  screen_info.page_size = pc_bios().page_size;
  screen_info.screen_bytes = static_cast<uint32_t>(screen_image_bytes());
  ui_screen.full.bottom = static_cast<uint8_t>(screen_info.rows);
  ui_screen.full.right = static_cast<uint8_t>(screen_info.columns);
  return true;
}

static bool text_mode(int mode) { return mode < 4 || mode == 7; }

int scr_set_mode(int mode) {
  int previous = pc_bios().mode;
  if (mode == -1) mode = pc_bios().adapter == PC_MONO ? 7 : 3;
  if (mode == -3) mode = ui_screen.chosen_mode;
  if (mode == -4) mode = ui_screen.start_mode;
  if (mode != -2) pc_set_mode(mode);
  scr_detect();
  ui_screen.state = pc_bios().mode == ui_screen.chosen_mode ? 2 : 1;
  return previous;
}

static int window_system_start(int nodes, int mode);

int ui_init(int flags, int nodes, int mode) {
  if (ui_screen.running) return -2;
  ui_screen = UiScreenState{};
  msg_box_init();
  input_reset();
  int r = window_system_start(nodes, mode);
  pc_delay_ms(1);
  ui_screen.running = true;
  if (!(flags & 1)) mouse_reset_for_ui();
  return r;
}

void ui_done(int mode) {
  hide_pointer_fully();
  release_nodes();
  ui_screen.state = 0;
  ui_screen.running = false;
  if (mode == -1) mode = pc_bios().adapter == PC_MONO ? 7 : 3;
  if (mode >= 0) pc_set_mode(mode);
  scr_detect();
}

// Builds the box stack: the base is the visible screen; further nodes borrow spare video pages
// (page 1 stays free as the scratch screen) before they cost memory.
BoxNode* build_nodes(int count);

static int window_system_start(int nodes, int mode) {
  scr_detect();
  ui_screen.start_mode = screen_info.mode;
  ui_screen.chosen_mode = mode == -2 ? screen_info.mode : -99;
  scr_set_mode(mode);
  ui_screen.chosen_mode = screen_info.mode;
  ui_screen.state = 0;
  if (!text_mode(screen_info.mode)) return 0;
  pc_bios().page = 0;
  scr_detect();
  int count = nodes ? nodes : (screen_info.pages > 1 ? screen_info.pages - 1 : 1);
  if (!build_nodes(count)) return -1;
  cur_shape(CUR_HIDDEN);
  cur_move(1, 1);
  WindowSpec& f = ui_screen.full;
  f = WindowSpec{};
  f.frame_style = FRAME_NONE;
  f.top = 1;
  f.left = 1;
  f.bottom = static_cast<uint8_t>(screen_info.rows);
  f.right = static_cast<uint8_t>(screen_info.columns);
  ui_screen.state = 2;
  return 0;
}

void ui_complain(const char* text) { scr_text(1, 1, text, 0, 7, 40 | TX_WRAP); }

void cur_shape(int kind) {
  PcVideo& v = pc_bios();
  ui_screen.cursor_kind = kind;
  switch (kind) {
    case CUR_HIDDEN:
      v.cursor_start = 0x20;
      v.cursor_end = 0;
      break;
    case CUR_BLOCK:
      v.cursor_start = 0;
      v.cursor_end = 7;
      break;
    default:
      v.cursor_start = 5;
      v.cursor_end = 7;
      break;
  }
}

void cur_move(int row, int col) {
  ui_screen.cursor_row = row;
  ui_screen.cursor_col = col;
  PcVideo& v = pc_bios();
  if (row < 1 || col < 1 || row > screen_info.rows || col > screen_info.columns) {
    v.cursor_start = 0x20;
    return;
  }
  int kind = ui_screen.cursor_kind;
  cur_shape(kind);
  v.cursor_row[0] = static_cast<uint8_t>(row - 1);
  v.cursor_col[0] = static_cast<uint8_t>(col - 1);
}

int win_cur_move(const WindowSpec* spec, int row, int col) {
  Interior in = interior_of(spec);
  if (row < 1 || col < 1 || row > in.height() || col > in.width()) return -1;
  cur_move(in.top + row - 1, in.left + col - 1);
  return 0;
}

void cur_get(int* kind, int* row, int* col) {
  if (kind) *kind = ui_screen.cursor_kind;
  if (row) *row = ui_screen.cursor_row;
  if (col) *col = ui_screen.cursor_col;
}
