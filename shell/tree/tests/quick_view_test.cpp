// The quick view: rows read from a file a screen at a time, and the panel that shows the other
// panel's current file, follows its cursor and scrolls.
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "input.h"
#include "panel_commands.h"
#include "panel_fixture.h"
#include "quick.h"
#include "tree.h"

namespace {


class QuickView : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    tree_register_views();
  }
  void put(const std::string& rel, const std::string& bytes) {
    std::ofstream(host(rel), std::ios::binary) << bytes;
  }
  // Panel 1 lists C:\ with the cursor on `name`; panel 2 is its quick view.
  void view_of(const std::string& name) {
    draw_all();
    panel_set_current(panel(1), find(panel(1), name));
    panel_other_view(VIEW_QUICK);
    draw_all();
  }
  // Text row i (1-based) of panel 2's view, trailing blanks removed.
  static std::string text_row(int i) {
    const WindowSpec& w = panel(2).window;
    std::string s = hl_text(w.top + i, w.left + 1, w.right - w.left - 1);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // The mini status row under the text: the name and the percentage.
  static std::string mini_row() {
    const WindowSpec& w = panel(2).window;
    return hl_text(w.bottom - 1, w.left + 1, w.right - w.left - 1);
  }
  static std::string percent() {
    const WindowSpec& w = panel(2).window;
    return hl_text(w.bottom - 1, w.right - 7, 4);
  }
};

TEST_F(QuickView, RowsOfAFile) {
  const struct {
    std::string bytes;
    int count;
    std::vector<std::string> rows;
    std::vector<int64_t> starts;
  } cases[] = {
      {"ab\r\ncd\n", 10, {"ab ", "cd"}, {0, 4, 7}},
      {"x\ty\x1a z", 10, {"x y", " z"}, {0, 4, 6}},  // byte 26 ends a row; the last one shows
      {std::string("\x1b[2J\0\x07\n", 7), 10, {"\x1b[2J \x07"}, {0, 7}},  // control bytes stay
      {"one\ntwo\nthree\n", 2, {"one", "two"}, {0, 4, 8}},                // only what is asked for
      {std::string(300, 'a') + "\nb",
       10,
       {std::string(256, 'a'), std::string(44, 'a'), "b"},
       {0, 256, 301, 302}},
      {"", 10, {}, {0}},
  };
  for (const auto& c : cases) {
    put("f.txt", c.bytes);
    ViewLines v;
    ASSERT_EQ(read_view_lines("C:\\F.TXT", 0, c.count, v), 0);
    EXPECT_EQ(v.rows, c.rows) << c.bytes;
    EXPECT_EQ(v.starts, c.starts) << c.bytes;
    EXPECT_EQ(v.length, static_cast<int64_t>(c.bytes.size()));
  }
  put("f.txt", "one\ntwo\n\nfour");
  ViewLines v;
  ASSERT_EQ(read_view_lines("C:\\F.TXT", 8, 5, v), 0);
  EXPECT_EQ(v.rows, (std::vector<std::string>{"", "four"}));
  for (auto [top, before] :
       std::vector<std::pair<int64_t, int64_t>>{{0, 0}, {4, 0}, {8, 4}, {9, 8}, {13, 9}})
    EXPECT_EQ(previous_row("C:\\F.TXT", top), before) << top;
  // A row cut at its full width: the one before begins a full row back.
  put("f.txt", std::string(600, 'z'));
  EXPECT_EQ(previous_row("C:\\F.TXT", 512), 256);
}

TEST_F(QuickView, WhatCannotBeReadIsRefusedWithoutWaiting) {
  ViewLines v;
  EXPECT_EQ(read_view_lines("C:\\NONE.TXT", 0, 5, v), -1);
  ASSERT_EQ(mkfifo(host("pipe").c_str(), 0644), 0);
  EXPECT_EQ(read_view_lines("C:\\PIPE", 0, 5, v), -1);  // would block for ever if opened
  dir("SUB");
  EXPECT_EQ(read_view_lines("C:\\SUB", 0, 5, v), -1);
}

TEST_F(QuickView, AHugeFileIsReadOnlyAsFarAsTheViewShows) {
  file("huge.bin", size_t{1} << 30);  // sparse: zero bytes, no line end
  ViewLines v;
  ASSERT_EQ(read_view_lines("C:\\HUGE.BIN", 0, 20, v), 0);
  EXPECT_EQ(v.rows.size(), 20u);
  EXPECT_EQ(v.starts.back(), 20 * QUICK_LINE_MAX);
  EXPECT_EQ(v.length, int64_t{1} << 30);
  EXPECT_EQ(v.rows[0], std::string(QUICK_LINE_MAX, ' '));
}

TEST_F(QuickView, ThePanelShowsTheCurrentFileItsNameAndPercentage) {
  put("a.txt", "first line\r\nsecond\tline\n");
  file("empty.txt");
  mkfifo(host("pipe").c_str(), 0644);
  view_of("a.txt");
  EXPECT_EQ(text_row(1), "first line");
  EXPECT_EQ(text_row(2), "second line");
  EXPECT_EQ(mini_row().substr(0, 5), "a.txt");
  EXPECT_EQ(percent(), "  0%");
  // An empty file: nothing, and 0 % of it above the top.
  panel_set_current(panel(1), find(panel(1), "empty.txt"));
  quick_view(panel(2), true);
  EXPECT_EQ(text_row(1), "");
  EXPECT_EQ(mini_row().substr(0, 9), "empty.txt");
  EXPECT_EQ(percent(), "  0%");
  // A FIFO is not read; the view says so.
  panel_set_current(panel(1), find(panel(1), "pipe"));
  quick_view(panel(2), true);
  EXPECT_EQ(text_row(1), " Input/Output error.");
}

TEST_F(QuickView, ControlBytesAreCellsDrawnAsGlyphs) {
  put("esc.txt", "a\x1b[31mb\x07\n");
  view_of("esc.txt");
  const WindowSpec& w = panel(2).window;
  EXPECT_EQ(hl_char(w.top + 1, w.left + 2), 0x1B);
  EXPECT_NE(hl_row(w.top + 1).find("║a←[31mb•   "), std::string::npos) << hl_row(w.top + 1);
}

TEST_F(QuickView, ItFollowsTheCursorOnceNoKeyWaits) {
  put("a.txt", "alpha\n");
  put("b.txt", "bravo\n");
  put("c.txt", "charlie\n");
  dir("DIR");
  view_of("a.txt");
  // A key that comes while the cursor is moving: no file is read on the way.
  bool key_first = true;
  hl_on_idle([&] {
    if (key_first) hl_key(K_DOWN);
    key_first = false;
  });
  panel_down(&panel(1));
  EXPECT_EQ(text_row(1), "alpha");
  EventRecord ev{};
  ASSERT_EQ(get_event(&ev, EM_POLL), EV_KEY);  // the key stays for the main loop
  EXPECT_EQ(ev.code, EV_DOWN);
  // At rest: the view shows the file under the cursor.
  hl_on_idle([] {});
  const uint64_t before = hl_now_ms();
  panel_down(&panel(1));
  EXPECT_EQ(panel_files(panel(1))[panel_current(panel(1))].name, std::string("c.txt"));
  EXPECT_EQ(text_row(1), "charlie");
  EXPECT_LT(hl_now_ms() - before, 5u) << "no wait once no key is waiting";
  // A directory shows nothing new.
  panel_set_current(panel(1), find(panel(1), "DIR"));
  quick_view_follow(panel(1));
  EXPECT_EQ(text_row(1), "charlie");
}

TEST_F(QuickView, TheActiveViewScrollsAndGivesBackOtherKeys) {
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + "\n";
  put("long.txt", text);
  view_of("long.txt");
  panel_make_active(panel(2));
  const int rows = panel(2).window.bottom - panel(2).window.top - 3;
  // The percentage of the text above a line.
  auto share = [&](const std::string& line) {
    char out[8];
    std::snprintf(out, sizeof out, "%3d%%", static_cast<int>(text.find(line) * 100 / text.size()));
    return std::string(out);
  };
  struct Step {
    uint16_t key;
    std::string top;
    std::string pct;
  };
  const std::vector<Step> steps = {
      {K_DOWN, "line 2", "  0%"},
      {K_PGDN, "line " + std::to_string(2 + rows),
       share("line " + std::to_string(2 + rows) + "\n")},
      {K_END, "line " + std::to_string(101 - rows), ""},
      {K_HOME, "line 1", "  0%"},
      {K_RIGHT, "ine 1", "  0%"},
  };
  for (size_t i = 0; i < steps.size(); ++i)
    then([&, i] {
      if (i > 0) {
        EXPECT_EQ(text_row(1), steps[i - 1].top) << i;
        if (!steps[i - 1].pct.empty()) {
          EXPECT_EQ(percent(), steps[i - 1].pct) << i;
        }
      }
      hl_key(steps[i].key);
    });
  then([&] {
    EXPECT_EQ(text_row(1), steps.back().top);
    hl_key(K_TAB);
  });
  quick_view(panel(2), false);
  EventRecord ev{};
  ASSERT_EQ(get_event(&ev, EM_POLL), EV_KEY);
  EXPECT_EQ(ev.code, EV_TAB);
  // Enter is the view's own, unless a command was typed: then it runs that.
  then_key(K_ENTER);
  then_key(K_ESC);
  then([] { std::snprintf(settings.command_line, sizeof settings.command_line, "ls"); });
  then_key(K_ENTER);
  quick_view(panel(2), false);
  ASSERT_EQ(get_event(&ev, EM_POLL), EV_KEY);
  EXPECT_EQ(ev.code, EV_ENTER);
  EXPECT_TRUE(script.empty());
}

}  // namespace

// A file whose start is UTF-8 shows its characters, and Right moves by characters; another
// file shows its bytes in code page 866.
TEST_F(QuickView, Utf8TextShowsItsCharacters) {
  put("u.txt", "Grüße, мир — 日本\n");
  put("c.txt", "\xAC\xA8\xE0 \x82\n");  // мир in code page 866 and a stray byte
  view_of("u.txt");
  const WindowSpec& w = panel(2).window;
  // Panel 2's text row as it shows, from its left frame on.
  auto shown = [&] {
    std::string s = hl_row(w.top + 1);
    s.resize(s.rfind("║"));
    s = s.substr(s.rfind("║"));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(shown(), "║Grüße, мир — 日本");
  EXPECT_EQ(text_row(1).substr(0, 6), "Gr??e,") << "the cells keep '?' where the code page has none";
  then_key(K_RIGHT);
  then_key(K_RIGHT);
  then_key(K_RIGHT);
  then([] { hl_close_input(); });
  panel_make_active(panel(2));
  quick_view(panel(2), false);
  EXPECT_EQ(shown(), "║ße, мир — 日本");
  panel_set_current(panel(1), find(panel(1), "c.txt"));
  quick_view(panel(2), true);
  EXPECT_EQ(shown(), "║мир В");
}
