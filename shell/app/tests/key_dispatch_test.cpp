// The key table and the key bar's clicks, on a started toolkit.
#include <gtest/gtest.h>

#include "event_wait.h"
#include "headless.h"
#include "input.h"
#include "key_table.h"
#include "panels.h"
#include "screen.h"
#include "settings.h"
#include "shell_events.h"
#include "shell_loop.h"

namespace {

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_start(25, 50);
    ui_init(1, 0, -2);
    settings.state = 0;
    settings.options = OPT_KEY_BAR;
    keybar_set = KEYS_PLAIN;
  }
  void TearDown() override {
    ui_done(-2);
    headless_stop();
  }
};

}  // namespace

TEST_F(DispatchTest, F10AsksAndYesQuits) {
  hl_key(0x1C0D);  // Enter on the first button: Yes
  act_key(EV_F10);
  EXPECT_TRUE(settings.state & ST_QUIT);
  settings.state = 0;
  hl_key(0x011B);  // Esc: the shell stays
  act_key(EV_F10);
  EXPECT_FALSE(settings.state & ST_QUIT);
}

TEST_F(DispatchTest, ToggleKeysAndTheirSmallLetterCodes) {
  act_key(EV_CTRL + 'B');
  EXPECT_FALSE(settings.options & OPT_KEY_BAR);
  EXPECT_TRUE(settings.state & ST_REDRAW_KEYBAR);
  act_key(EV_CTRL + 'b');
  EXPECT_TRUE(settings.options & OPT_KEY_BAR);
  act_key(EV_CTRL + 'Z');
  EXPECT_TRUE(settings.options & OPT_RUSSIAN);
  act_key(EV_CTRL + 'z');
  EXPECT_FALSE(settings.options & OPT_RUSSIAN);
  act_key(EV_CTRL + EV_F12);
  EXPECT_TRUE(settings.state & ST_TRACE);
  settings.event.code = 999;
  EXPECT_FALSE(key_dispatch());
}

TEST_F(DispatchTest, KeyBarClicksPressTheLabelledKey) {
  act_click(25, 74);  // the digits of F10's cell do nothing
  act_click(25, 73);
  EXPECT_FALSE(settings.state & ST_QUIT);
  hl_key(0x1C0D);
  act_click(25, 75);  // the label: F10
  EXPECT_TRUE(settings.state & ST_QUIT);
  settings.state = 0;
  hl_key(0x1C0D);
  act_click(1, 80);  // the top row is the menu bar's, and its last column nobody's
  EXPECT_FALSE(settings.state & ST_QUIT);
  settings.options &= ~OPT_KEY_BAR;
  act_click(25, 75);
  EXPECT_FALSE(settings.state & ST_QUIT);
}

TEST_F(DispatchTest, KeyBarDrawsTheLabelsOfTheSetInUse) {
  settings.state = ST_REDRAW_KEYBAR;
  qx_drawkeyb();
  EXPECT_EQ(hl_row(25),
            " 1Help   2Menu   3View   4Edit   5Copy   6RenMov 7Mkdir  8Delete 9PullDn10Quit");
  keybar_set = KEYS_ALT;
  settings.state = ST_REDRAW_KEYBAR;
  qx_drawkeyb();
  EXPECT_EQ(hl_row(25).substr(0, 16), " 1Left   2Right ");
  EXPECT_FALSE(settings.state & ST_REDRAW_KEYBAR);
}
