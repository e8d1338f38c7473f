#include <cstring>
#include <string>

#include "ask.h"
#include "widget_fixture.h"

TEST_F(WidgetTest, AskLineBoxAndInput) {
  for (int rows : {25, 50}) {
    restart(rows);
    char text[65] = "old";
    int top = rows / 2 - 3;
    then([&] {
      EXPECT_EQ(hl_char(top, 5), 0xC9);
      EXPECT_EQ(hl_char(rows / 2, 72), 0xBC);
      EXPECT_EQ(hl_text(top, 32, 14), " Create a dir ");
      EXPECT_EQ(hl_text(top + 1, 7, 20), "Create the directory");
      EXPECT_EQ(hl_text(top + 2, 7, 4), "old ");
      EXPECT_EQ(hl_attr(top + 2, 7), make_attr(3, 0)) << "edit background, message foreground";
      EXPECT_EQ(hl_attr(top + 2, 71), make_attr(3, 0));
      EXPECT_EQ(hl_attr(top + 2, 72), make_attr(15, 0)) << "the frame";
      EXPECT_EQ(hl_attr(top + 1, 73), 0x08) << "shadow";
    });
    // Clicks outside and keys the line does not know are ignored; the first character
    // replaces the old text.
    then_click(2, 2);
    then_keys({K_TAB, K_F5});
    then([] { hl_type("NEWDIR"); });
    then_keys({K_ENTER});
    EXPECT_EQ(ask_line(" Create a dir ", "Create the directory", text), 6) << rows;
    EXPECT_STREQ(text, "NEWDIR");
    EXPECT_EQ(box_current(), box_base());
  }
}

TEST_F(WidgetTest, AskLineResults) {
  char text[65] = "keep";
  then_keys({'x', K_ESC});
  EXPECT_EQ(ask_line(" T ", "P", text), -1);
  EXPECT_STREQ(text, "keep");
  then_keys({K_DEL, K_DEL, K_HOME, K_DEL, K_DEL, K_DEL, K_DEL, K_ENTER});
  EXPECT_EQ(ask_line(" T ", "P", text), 0) << "an empty text confirmed";
  EXPECT_STREQ(text, "");
  // At most 64 characters, and never more than the buffer holds.
  char big[200];
  std::memset(big, 'b', 150);
  big[150] = 0;
  then_keys({K_END, 'c', K_ENTER});
  EXPECT_EQ(ask_line(" T ", "P", big, sizeof big), 64);
  EXPECT_EQ(std::string(big), std::string(64, 'b'));
  char small[5] = "";
  then([] { hl_type("123456789"); });
  then_keys({K_ENTER});
  EXPECT_EQ(ask_line(" T ", "P", small, sizeof small), 4);
  EXPECT_STREQ(small, "1234");
  // Black and White: the input line's colours exchanged.
  ui_hooks.colours = [] { return UiColours{15, 0, 15, 15, 0, 0, false}; };
  char t2[65] = "a";
  then([] { EXPECT_EQ(hl_attr(11, 7), make_attr(0, 15)); });
  then_keys({K_ENTER});
  ask_line(" T ", "P", t2);
}

TEST_F(WidgetTest, AskConfirmAndDelete) {
  struct Case {
    uint16_t key;
    int confirm, del;
  } cases[] = {{K_ENTER, 1, 1}, {K_ESC, 0, 0}, {0x1E61, -1, 2}, {0x2E63, 0, 0}};
  for (const Case& c : cases) {
    if (c.confirm >= 0) {
      then([] { EXPECT_EQ(hl_text(10, 37, 8), " Delete "); });
      then_keys({c.key});
      EXPECT_EQ(ask_confirm(" Delete ", "Do you wish to delete@'A.TXT' ?", " Delete @ Cancel "),
                c.confirm);
    }
    then_keys({c.key});
    EXPECT_EQ(ask_delete(" Delete ", "You are deleting ", "3 files from", "C:\\TMP"), c.del);
  }
  then_keys({K_RIGHT, K_ENTER});
  EXPECT_EQ(ask_confirm(" Delete ", "x", " Delete @ Cancel "), 0);
  then_keys({K_RIGHT, K_ENTER});
  EXPECT_EQ(ask_delete(" Delete ", "a", "b", "c"), 2);
  // Three centred lines in the alert colours; the buttons come from the catalogue.
  ui_hooks.message = [](int n) -> const char* {
    return n == 99 ? " \x93\xA4\xA0\xAB\xA8\xE2\xEC @ \x82\xE1\xA5 @ \x8E\xE2\xAC\xA5\xAD\xA0 " : nullptr;
  };
  then([] {
    EXPECT_EQ(hl_text(9, 36, 8), " Delete ");
    EXPECT_EQ(hl_text(11, 37, 9), "Following");
    EXPECT_EQ(hl_attr(11, 37), make_attr(4, 15));
  });
  then([] { hl_key(0x0082); });  // the Cyrillic hot letter of "All"
  EXPECT_EQ(ask_delete(" Delete ", "Following", "C:\\X", "Do you still wish to delete it ?"), 2);
}

TEST_F(WidgetTest, StatusWindowAndNotice) {
  pattern();
  std::string before = snapshot();
  status_window(STATUS_OPEN, nullptr);
  status_window(STATUS_OPEN, nullptr);  // already open: no second box
  // Rows 7..9, columns 20..60, one text row between the frame lines.
  EXPECT_EQ(hl_char(7, 20), 0xDA);
  EXPECT_EQ(hl_char(9, 60), 0xD9);
  status_window(STATUS_SHOW, "Deleting file A.TXT                ");
  // Column (40 - 35 - 1) / 2 = 2 of the interior.
  EXPECT_EQ(hl_text(8, 21, 37), " Deleting file A.TXT                 ");
  EXPECT_EQ(hl_attr(8, 21), make_attr(15, 0));
  status_window(STATUS_SHOW, "short");
  EXPECT_EQ(hl_text(8, 21, 39), std::string(16, ' ') + "short" + std::string(18, ' '));
  std::string wide(60, 'w');
  status_window(STATUS_SHOW, wide.c_str());
  EXPECT_EQ(hl_text(8, 21, 39), std::string(39, 'w'));
  EXPECT_EQ(hl_char(8, 60), 0xB3);
  status_window(STATUS_CLOSE, nullptr);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(box_current(), box_base());
  status_window(STATUS_CLOSE, nullptr);
  status_window(STATUS_SHOW, "not open");
  EXPECT_EQ(snapshot(), before);

  EXPECT_EQ(show_notice("   Saving file...   "), 0);
  EXPECT_NE(box_current(), box_base());
  EXPECT_EQ(hl_text(12, 31, 20), "   Saving file...   ");
  win_close();
  EXPECT_EQ(snapshot(), before);
}
