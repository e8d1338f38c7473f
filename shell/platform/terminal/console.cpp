#include "console.h"

#include <string>

#include "cp866.h"
#include "host_command.h"
#include "pc.h"
#include "term_render.h"

void console_write(std::string_view text) {
  std::string utf8;
  for (char c : text) {
    if (c == '\n') utf8 += "\r\n";
    else if (c == '\r' || c == '\b' || c == '\a' || c == '\t') utf8 += c;
    else utf8_append(utf8, cp866_glyph(static_cast<uint8_t>(c)));
  }
  user_screen_feed(utf8);
  console_show();
}

void console_cursor(int& row, int& col) {
  user_screen_cursor(pc_bios().rows, row, col);
  ++row;
  ++col;
}

void console_show() {
  PcVideo& v = pc_bios();
  user_screen_read(pc_video(0), v.rows, v.cols);
  int row, col;
  user_screen_cursor(v.rows, row, col);
  v.cursor_row[0] = static_cast<uint8_t>(row);
  v.cursor_col[0] = static_cast<uint8_t>(col);
}

void console_take_screen() { user_screen_feed(repaint_of_video()); }
