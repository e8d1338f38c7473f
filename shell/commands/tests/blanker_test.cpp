// The screen blanker on the headless machine: what it shows while it runs, what wakes it, and
// the screen, cursor and keyboard exactly as they were afterwards.
#include "blanker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "input.h"
#include "messages.h"
#include "ui_fixture.h"

namespace {

class BlankerTest : public UiTest {
 protected:
  void TearDown() override {
    hl_on_idle(nullptr);
    blanker_set(0, MSG_VERSION_AND_COPYRIGHT);
    UiTest::TearDown();
  }
  // Runs `at` with the milliseconds since the start each time the program waits.
  void on_time(std::function<void(uint64_t)> at) {
    uint64_t start = hl_now_ms();
    hl_on_idle([at, start] { at(hl_now_ms() - start); });
  }
  static int count(uint8_t ch) {
    int n = 0;
    for (int r = 1; r <= screen_info.rows; ++r)
      for (int c = 1; c <= 80; ++c) n += hl_char(r, c) == ch;
    return n;
  }
};

// What the user does to end it.
struct Wake {
  const char* name;
  std::function<void()> act;
};
const Wake kWakes[] = {
    {"a key", [] { hl_key(0x1E61); }},
    {"Shift alone", [] { hl_shift(KB_LSHIFT); }},
    {"Num Lock", [] { hl_shift(KB_NUMLOCK); }},
    {"a mouse move", [] { hl_mouse_move(10, 10); }},
    {"a button", [] { hl_mouse_button(0, true); }},
};

}  // namespace

TEST_F(BlankerTest, ShowsTheSkyAndGivesBackEveryCellWhateverWakesIt) {
  const std::string locked = message_text(MSG_YOUR_PC_IS_NOW_LOCKED);
  for (const Wake& w : kWakes) {
    SCOPED_TRACE(w.name);
    hl_shift(0);
    hl_mouse_button(0, false);
    hl_mouse_move(5, 5);
    pattern();
    cur_move(7, 12);
    cur_shape(CUR_BLOCK);
    const std::string before = snapshot();
    const PcVideo bios = pc_bios();
    bool looked = false, thin = true;
    int most_stars = 0;
    on_time([&](uint64_t t) {
      if (t == 1000) {
        looked = true;
        EXPECT_EQ(hl_text(1, 1, 26), "Press a key to continue...");
        // Slid in from the right to end at column 79.
        EXPECT_EQ(hl_text(25, 80 - static_cast<int>(locked.size()), static_cast<int>(locked.size()) + 1),
                  locked + " ");
        for (int r = 2; r < 24; ++r)
          EXPECT_EQ(hl_text(r).find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
              << "the pattern shows through on row " << r;
        EXPECT_EQ(pc_bios().cursor_start & 0x20, 0x20) << "the cursor shows";
      }
      most_stars = std::max(most_stars, count(250));
      if (count(250) > 41) thin = false;
      if (t == 40000) w.act();
    });
    screen_blanker(MSG_YOUR_PC_IS_NOW_LOCKED);
    hl_on_idle(nullptr);
    EXPECT_TRUE(looked);
    EXPECT_TRUE(thin) << "more than 41 stars";
    EXPECT_GE(most_stars, 30);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(pc_bios().cursor_row[0], bios.cursor_row[0]);
    EXPECT_EQ(pc_bios().cursor_col[0], bios.cursor_col[0]);
    EXPECT_EQ(pc_bios().cursor_start, bios.cursor_start);
    EXPECT_EQ(pc_bios().cursor_end, bios.cursor_end);
    EXPECT_FALSE(pc_key_ready()) << "the key that woke it is passed on";
    EXPECT_FALSE(hl_pointer_visible());
  }
}

TEST_F(BlankerTest, WithoutTextOnlyThePromptAndStars) {
  on_time([&](uint64_t t) {
    if (t < 15000) return;
    EXPECT_GT(count(250), 10);
    EXPECT_EQ(hl_text(1, 1, 26) == "Press a key to continue..." || hl_text(1, 1, 26) == std::string(26, ' '), true);
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) {
        uint8_t ch = hl_char(r, c);
        if (r == 1 && c <= 26) continue;
        EXPECT_TRUE(ch == ' ' || ch == 250 || ch == 249 || ch == 7 || ch == 42 || ch == 15)
            << r << "," << c << ": " << int(ch);
      }
    hl_key(0x011B);
  });
  uint64_t start = hl_now_ms();
  screen_blanker(0);
  EXPECT_GE(hl_now_ms() - start, 15000u);
}

TEST_F(BlankerTest, AGraphicsModeIsLeftAlone) {
  pattern();
  const std::string before = snapshot();
  pc_bios().mode = 0x12;
  hl_on_idle([] { FAIL() << "the blanker waited"; hl_key(0x011B); });
  screen_blanker(MSG_YOUR_PC_IS_NOW_LOCKED);
  pc_bios().mode = 3;
  EXPECT_EQ(snapshot(), before);
}

TEST_F(BlankerTest, TheIdleTimerStartsItAndTheWakingKeyIsSwallowed) {
  blanker_set(60, MSG_VERSION_AND_COPYRIGHT);
  pattern();
  const std::string before = snapshot();
  bool blanked = false;
  int keys = 0;
  on_time([&](uint64_t t) {
    // Idle time passes only while the event input waits with nothing to do.
    if (!blanked && hl_text(1, 1, 26) == "Press a key to continue...") {
      blanked = true;
      EXPECT_GE(t, 60000u);
      EXPECT_NE(snapshot(), before);
    }
    if (blanked && keys == 0 && hl_text(1, 1, 26) == "Press a key to continue...") {
      hl_key(0x1E61);  // 'a' wakes it and goes nowhere else
      keys = 1;
    } else if (keys == 1 && snapshot() == before) {
      hl_key(0x3062);  // 'b' is the first key the program sees
      keys = 2;
    } else if (!blanked) {
      hl_advance_ms(500);
    }
  });
  EventRecord ev{};
  ASSERT_EQ(get_event(&ev, 0), EV_KEY);
  EXPECT_TRUE(blanked);
  EXPECT_EQ(ev.code, 'b');
  EXPECT_EQ(snapshot(), before);
}
