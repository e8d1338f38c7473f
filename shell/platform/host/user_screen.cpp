// The user's screen: what commands wrote to the terminal, kept by libvterm and read back as
// code page 866 cells with PC attributes.
#include <vterm.h>

#include <algorithm>
#include <climits>

#include "cp866.h"
#include "host_text.h"
#include "pc.h"
#include "host_command.h"

namespace {

struct UserScreen {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  ~UserScreen() {
    if (vt) vterm_free(vt);
  }
  void ensure() {
    if (vt) return;
    vt = vterm_new(25, 80);
    vterm_set_utf8(vt, 1);
    // Answers to the command's queries come from the real terminal; these are dropped.
    vterm_output_set_callback(
        vt, [](const char*, size_t, void*) {}, nullptr);
    screen = vterm_obtain_screen(vt);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
  }
};

UserScreen& user() {
  static UserScreen s;
  s.ensure();
  return s;
}

constexpr uint8_t kPcRgb[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

int pc_colour(VTermColor c, bool fg) {
  if (fg && VTERM_COLOR_IS_DEFAULT_FG(&c)) return 7;
  if (!fg && VTERM_COLOR_IS_DEFAULT_BG(&c)) return 0;
  if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < 16) {
    static constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsiToPc[c.indexed.idx & 7] | (c.indexed.idx & 8);
  }
  vterm_screen_convert_color_to_rgb(user().screen, &c);
  int best = 0, best_d = INT_MAX;
  for (int i = 0; i < 16; ++i) {
    int dr = c.rgb.red - kPcRgb[i][0], dg = c.rgb.green - kPcRgb[i][1],
        db = c.rgb.blue - kPcRgb[i][2];
    int d = dr * dr + dg * dg + db * db;
    if (d < best_d) best = i, best_d = d;
  }
  return best;
}

// The first emulator row shown when only `rows` rows are read: the cursor stays in view.
int first_row(int rows) {
  int vrows, vcols;
  vterm_get_size(user().vt, &vrows, &vcols);
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(user().vt), &pos);
  return std::clamp(pos.row - rows + 1, 0, std::max(0, vrows - rows));
}

}  // namespace

int user_screen_read(uint8_t* cells, int rows, int cols) {
  UserScreen& u = user();
  int vrows, vcols;
  vterm_get_size(u.vt, &vrows, &vcols);
  const int top = first_row(rows);
  for (int r = 0; r < rows; ++r) {
    bool right_half = false;  // the cell before held a wide character
    for (int c = 0; c < cols; ++c) {
      uint8_t* cell = cells + (r * cols + c) * 2;
      pc_put_char(cell, ' ', 0);
      cell[1] = 0x07;
      VTermScreenCell sc;
      if (top + r >= vrows || c >= vcols || !vterm_screen_get_cell(u.screen, {top + r, c}, &sc)) {
        right_half = false;
        continue;
      }
      // The characters of the code page as their bytes, the others beside a '?', a wide one in
      // this cell and the next, where the terminal and the screen agree on its width.
      if (right_half) {
        pc_put_char(cell, '?', PC_WIDE_RIGHT);
        right_half = false;
      } else if (const char32_t ch = sc.chars[0]) {
        const int b = cp866_from_unicode(ch);
        const int width = host_char_cells(ch);
        const bool shown = b <= 0 && width >= 1 && width == sc.width && (width == 1 || c + 1 < cols);
        pc_put_char(cell, b > 0 ? static_cast<uint8_t>(b) : '?', shown ? ch : 0);
        right_half = shown && width == 2;
      }
      int fg = pc_colour(sc.fg, true), bg = pc_colour(sc.bg, false);
      if (sc.attrs.bold && fg < 8) fg |= 8;
      if (sc.attrs.reverse) std::swap(fg, bg);
      cell[1] = static_cast<uint8_t>(bg << 4 | fg);
    }
  }
  return rows;
}

void user_screen_cursor(int rows, int& row, int& col) {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(user().vt), &pos);
  row = pos.row - first_row(rows);
  col = pos.col;
}

void user_screen_feed(std::string_view utf8) {
  vterm_input_write(user().vt, utf8.data(), utf8.size());
}

void user_screen_resize(int rows, int cols) {
  if (rows > 0 && cols > 0) vterm_set_size(user().vt, rows, cols);
}
