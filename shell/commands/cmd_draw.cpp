// The command row: the prompt, then as much of the text as fits, scrolled so that the cursor
// stays in view.
#include <cstring>
#include <string>

#include "cmd_text.h"
#include "commands.h"
#include "screen.h"
#include "settings.h"

namespace {

// The columns the prompt took at its last full drawing; the text begins in the next one.
int g_prompt_cols = 0;

int row() { return screen_info.rows - 1; }
uint8_t bg() { return settings.bar_colours[BAR_COMMAND_BG]; }
uint8_t fg() { return settings.bar_colours[BAR_COMMAND_FG]; }

int draw_prompt(bool console) {
  const Panel* p = active_panel();
  const char* path = p ? p->path : "";
  if (settings.options & OPT_PATH_PROMPT) {
    scr_fill(row(), 1, ' ', bg(), fg(), 79, 0);
    cur_move(row(), 1);
    return build_prompt(path, console);
  }
  std::string prompt(path, strnlen(path, PANEL_PATH_BYTES));
  prompt += '>';
  if (prompt.size() > CMD_PROMPT_MAX) prompt.resize(CMD_PROMPT_MAX);
  scr_text(row(), 1, prompt.c_str(), bg(), fg(), 0);
  return static_cast<int>(prompt.size());
}

// True while the command line is drawn for the command about to run: the prompt then goes to
// the console whole.
bool g_for_run = false;

}  // namespace

void draw_command_line(bool full) {
  if (full && !(settings.state & ST_REDRAW_CMDLINE)) g_prompt_cols = draw_prompt(g_for_run);
  const int start = g_prompt_cols + 1;  // the text's first column
  const int width = 81 - start;         // the text's cells
  const int len = cmd_length(), cursor = cmd_cursor();
  int offset = settings.cmd_scroll;
  if (offset == 0 && len >= width) offset = len - width;
  if (cursor < offset) offset = cursor;
  if (cursor - offset > width - 1) offset = cursor - width + 1;
  if (offset < 0) offset = 0;
  settings.cmd_scroll = static_cast<uint16_t>(offset);

  std::string shown(settings.command_line + offset, static_cast<size_t>(len - offset));
  shown.resize(static_cast<size_t>(width), ' ');
  scr_text(row(), start, shown.c_str(), bg(), fg(), 0);
  int col = start + cursor - offset;
  cur_move(row(), col > 80 ? 80 : col);
  settings.state &= ~ST_REDRAW_CMDLINE;
}

void cmd_show_for_run() {
  settings.state &= ~ST_REDRAW_CMDLINE;
  g_for_run = true;
  draw_command_line(true);
  g_for_run = false;
}
