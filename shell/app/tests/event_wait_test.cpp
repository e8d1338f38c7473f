/*
 * Checks three functions: the key bar set for a shift state, the clock's text, and the glyph under
 * the pointer. The first two run through tables of cases. The last depends on the global panel
 * records and settings, so its test clears every record, links them again and fills in one file
 * list before asking.
 */
#include "event_wait.h"

#include <gtest/gtest.h>

#include <string>

#include "key_table.h"
#include "panel.h"
#include "panels.h"
#include "screen_draw.h"
#include "pc.h"
#include "settings.h"

TEST(EventWait, KeyBarSetFollowsTheShiftKeys) {
  struct Case {
    uint16_t shift;
    int set;
  } cases[] = {
      {0, KEYS_PLAIN},
      {KB_ALT, KEYS_ALT},
      {KB_ALT | KB_CTRL, KEYS_CTRL},
      {KB_CTRL | KB_LSHIFT, KEYS_SHIFT},
      {KB_RSHIFT, KEYS_PLAIN},  // the right Shift key does not switch the set
      {KB_NUMLOCK, KEYS_PLAIN},
  };
  for (const Case& c : cases) EXPECT_EQ(keybar_set_for(c.shift), c.set) << c.shift;
}

TEST(EventWait, ClockTexts) {
  struct Case {
    int h, m, s;
    bool clock24;
    const char* text;
  } cases[] = {
      {9, 5, 0, true, "09:05"},  {9, 5, 1, true, "09 05"},  {23, 59, 58, true, "23:59"},
      {0, 0, 0, false, "12:00a"}, {12, 30, 0, false, "12:30p"}, {13, 7, 3, false, "01 07p"},
  };
  for (const Case& c : cases) {
    // Six characters and the closing zero, as in 12:00a; an odd second puts a blank for the colon,
    // so 9:05:01 gives 09 05.
    char out[7];
    clock_text(c.h, c.m, c.s, c.clock24, out);
    EXPECT_EQ(std::string(out), c.text);
  }
}

TEST(EventWait, PointerGlyphOnTheScrollEdgesOfFileLists) {
  relink_panels();
  for (Panel& p : panel_records) p = Panel{}, p.flags = 0;
  relink_panels();
  Panel& left = *panel_n(1);
  left.flags = PF_ON | PF_FILE_LIST;
  left.window.top = 1;
  left.window.left = 1;
  left.window.bottom = 23;
  left.window.right = 40;
  settings.active_panel = panel_ref(&left);
  settings.options |= OPT_MINI_STATUS;
  EXPECT_EQ(pointer_glyph_at(2, 10), 24);
  EXPECT_EQ(pointer_glyph_at(3, 10), 0);
  // With the mini status on, rows 21 and 22 both count as the lower edge; with it off, row 22 does
  // not.
  EXPECT_EQ(pointer_glyph_at(21, 10), 25);
  EXPECT_EQ(pointer_glyph_at(22, 10), 25);
  EXPECT_EQ(pointer_glyph_at(2, 1), 0);  // the frame itself is not inside
  settings.options &= ~OPT_MINI_STATUS;
  EXPECT_EQ(pointer_glyph_at(22, 10), 0);
  left.flags = PF_ON;  // info or tree view: no edges
  EXPECT_EQ(pointer_glyph_at(2, 10), 0);
}
