// A started toolkit on the headless machine.
#pragma once
#include <gtest/gtest.h>

#include "headless.h"
#include "input.h"
#include "pc.h"
#include "screen.h"

class UiTest : public ::testing::Test {
 protected:
  void start(int rows) {
    // Shuts down any toolkit already running, so a test can call start again with another row
    // count after SetUp has started it with 25.
    ui_done(-2);
    headless_start(rows, 50);
    ASSERT_EQ(ui_init(0, 0, -2), 0);
  }
  void SetUp() override { start(25); }
  void TearDown() override {
    ui_done(-2);
    headless_stop();
  }
  static WindowSpec box(int top, int left, int bottom, int right, int frame = FRAME_SINGLE,
                        uint8_t flags = 0) {
    // Zero-initialized, so fields not assigned below stay 0.
    WindowSpec s{};
    s.frame_style = static_cast<int16_t>(frame);
    s.body_bg = 1;
    s.body_fg = 15;
    s.frame_bg = 1;
    s.frame_fg = 14;
    s.title_bg = 3;
    s.title_fg = 0;
    s.fill_char = ' ';
    s.top = static_cast<uint8_t>(top);
    s.left = static_cast<uint8_t>(left);
    s.bottom = static_cast<uint8_t>(bottom);
    s.right = static_cast<uint8_t>(right);
    s.flags = flags;
    return s;
  }
  // Fills the screen with a pattern whose every cell differs from its neighbours.
  static void pattern() {
    for (int r = 1; r <= screen_info.rows; ++r)
      for (int c = 1; c <= 80; ++c) {
        uint8_t* cell = scr_cell(r, c);
        // One column right moves the letter by 1, one row down by 7: cell (1,1) gets 'i', (1,2)
        // 'j' and (2,1) 'p'.
        cell[0] = static_cast<uint8_t>('a' + (r * 7 + c) % 26);
        // Stays within 0x11 to 0x70; cell (1,1) gets 0x13.
        cell[1] = static_cast<uint8_t>(0x10 + (r + c) % 0x60 + 1);
      }
  }
  // Two bytes per cell, character then attribute, row by row, so comparing two strings catches a
  // change of colour alone; 25 rows give 4000 bytes.
  static std::string snapshot() {
    std::string s;
    for (int r = 1; r <= screen_info.rows; ++r)
      for (int c = 1; c <= 80; ++c) {
        s += static_cast<char>(hl_char(r, c));
        s += static_cast<char>(hl_attr(r, c));
      }
    return s;
  }
};
