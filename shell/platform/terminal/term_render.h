// Turns video memory into terminal output: only what changed since the last frame is written.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "pc.h"

struct TermFrame {
  int rows = 25;
  std::array<uint8_t, PC_MAX_ROWS * PC_COLS * 2> cells{};
  // Per cell the host character shown in place of the byte's glyph (0: none), as
  // pc_shown_char gives it.
  std::array<char32_t, PC_MAX_ROWS * PC_COLS> chars{};
  int cursor_row = 0, cursor_col = 0;  // 0-based
  bool cursor_visible = false;
  bool cursor_block = false;
};

struct TermRenderer {
  TermFrame last;
  bool valid = false;  // false: the next frame is drawn whole
  bool mono = false;   // monochrome attributes
  bool sync = true;    // wrap frames in synchronized-update mode
  int shape = -1;      // the cursor shape last sent
  bool cursor_shown = true;
  int width = PC_COLS, height = PC_MAX_ROWS;  // the terminal's size: nothing is drawn past it
  bool rep = false;    // the terminal repeats a character (CSI n b)
  // The terminal as the last frame left it: its colours and cursor (-1: not known), so that a
  // frame starts from there. A whole frame forgets them.
  int attr = -1;
  int row = -1, col = -1;
  bool wrap_pending = false;
};

// The frame of video page 0 as the display shows it, with the mouse pointer's cell inverted.
void frame_from_video(TermFrame& f);
// True when nothing a terminal would show differs.
bool frame_equal(const TermFrame& a, const TermFrame& b);
// Appends to out the bytes that turn the terminal's screen into f.
void render_frame(TermRenderer& r, const TermFrame& f, std::string& out);
// The whole of page 0 drawn afresh, colours reset after it and the cursor put where the BIOS
// has it (its visibility left alone): for a screen that is not the one the renderer keeps.
std::string repaint_of_video(bool mono = false, int width = PC_COLS, int height = PC_MAX_ROWS);
// The SGR sequence of an attribute byte.
std::string sgr_of(uint8_t attr, bool mono);
