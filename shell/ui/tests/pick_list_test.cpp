#include <cstring>
#include <string>
#include <vector>

#include "pick_list.h"
#include "widget_fixture.h"

namespace {

// Thirty items "item 0" ... "item 29" in a box from row 5, column 20 to row 16, column 40:
// ten interior rows (6..15) of nineteen columns (21..39).
struct TestList {
  std::vector<std::string> texts;
  std::vector<const char*> ptrs;
  WindowSpec box{};
  ListSpec spec{};
  explicit TestList(int count = 30, uint16_t flags = 0) {
    for (int i = 0; i < count; ++i) texts.push_back("item " + std::to_string(i));
    for (const std::string& t : texts) ptrs.push_back(t.c_str());
    box = WidgetTest::frame(5, 20, 16, 40);
    spec = {&box, ptrs.data(), static_cast<uint16_t>(count), 0, 0, 0, flags, 3, 0, nullptr};
  }
  TestList& at(int top, int current) {
    spec.top = static_cast<uint16_t>(top);
    spec.current = static_cast<uint16_t>(current);
    return *this;
  }
};

const uint8_t kBody = make_attr(1, 15), kBar = make_attr(3, 0);

}  // namespace

TEST_F(WidgetTest, ListViewOnEntry) {
  struct Case {
    int count, top, current;
    int want_top, want_current;
  } cases[] = {
      {30, 0, 25, 16, 25},  // below the view: it ends on the current item
      {30, 8, 5, 0, 5},     // above the view, and within the first H
      {30, 5, 0, 0, 0},     // current 0 starts the view at 0
      {30, 4, 8, 4, 8},     // inside the view: kept
      {30, 0, 99, 20, 29},  // clamped to the last item
      {0, 3, 7, 0, 0},      // no items
  };
  for (const Case& c : cases) {
    TestList l(c.count);
    l.at(c.top, c.current);
    then_keys({K_ESC});
    EXPECT_EQ(pick_list(&l.spec, nullptr), PL_CANCEL);
    EXPECT_EQ(l.spec.top, c.want_top) << c.count << " " << c.current;
    EXPECT_EQ(l.spec.current, c.want_current) << c.count << " " << c.current;
  }
}

TEST_F(WidgetTest, ListDrawing) {
  pattern();
  std::string before = snapshot();
  TestList l(3);
  l.at(0, 1);
  then([] {
    EXPECT_EQ(hl_text(6, 21, 19), "item 0" + std::string(13, ' '));
    EXPECT_EQ(hl_attr(6, 21), kBody);
    EXPECT_EQ(hl_attr(7, 21), kBar);
    EXPECT_EQ(hl_attr(7, 39), kBar) << "the bar runs the interior's width";
    EXPECT_EQ(hl_text(9, 21, 19), std::string(19, ' ')) << "rows below the last item are cleared";
    EXPECT_EQ(hl_char(6, 40), 0xB3) << "no scroll bar without the flag";
  });
  then_keys({K_ESC});
  pick_list(&l.spec, nullptr);
  EXPECT_EQ(snapshot(), before) << "the box is closed";
  // One blank column in front of each item, in the bar too; the texts shifted sideways.
  TestList m(3, PL_MARKER | PL_SIDEWAYS);
  then([] {
    EXPECT_EQ(hl_text(6, 21, 8), " item 0 ");
    EXPECT_EQ(hl_attr(6, 21), kBar);
  });
  then_keys({K_RIGHT, K_RIGHT});
  then([] { EXPECT_EQ(hl_text(6, 21, 8), " em 0   "); });
  for (int i = 0; i < 8; ++i) then_keys({K_RIGHT});  // stops while a character is left
  then([] { EXPECT_EQ(hl_text(6, 21, 4), " 0  "); });
  then_keys({K_LEFT, K_ESC});
  pick_list(&m.spec, nullptr);
}

TEST_F(WidgetTest, ListKeys) {
  struct Case {
    uint16_t flags;
    int top, current;
    uint16_t key;
    int want_top, want_current;
    bool end;  // ran against the end of the list
  } cases[] = {
      {0, 0, 0, K_UP, 0, 0, true},
      {0, 0, 5, K_UP, 0, 4, false},
      {0, 10, 10, K_UP, 9, 9, false},
      {0, 0, 9, K_DOWN, 1, 10, false},
      {0, 20, 29, K_DOWN, 20, 29, true},
      {0, 10, 15, K_HOME, 0, 0, false},
      {0, 0, 0, K_HOME, 0, 0, true},
      {0, 0, 3, K_END, 20, 29, false},
      {0, 20, 29, K_END, 20, 29, true},
      {0, 15, 17, K_PGUP, 5, 7, false},
      {0, 5, 7, K_PGUP, 0, 0, false},
      {0, 0, 3, K_PGUP, 0, 0, false},
      {0, 0, 0, K_PGUP, 0, 0, true},
      {0, 0, 3, K_PGDN, 10, 13, false},
      {0, 15, 20, K_PGDN, 25, 29, false},
      {0, 20, 22, K_PGDN, 20, 29, false},
      {0, 20, 29, K_PGDN, 20, 29, true},
      {PL_NO_BAR, 5, 5, K_UP, 4, 5, false},
      {PL_NO_BAR, 0, 0, K_UP, 0, 0, true},
      {PL_NO_BAR, 19, 19, K_DOWN, 20, 19, false},
      {PL_NO_BAR, 20, 20, K_DOWN, 20, 20, true},
  };
  for (const Case& c : cases) {
    TestList l(30, c.flags | PL_BEEP);
    l.at(c.top, c.current);
    size_t tones = hl_tones().size();
    then_keys({c.key, K_ESC});
    EXPECT_EQ(pick_list(&l.spec, nullptr), PL_CANCEL);
    EXPECT_EQ(l.spec.top, c.want_top) << c.key << " from " << c.top << "/" << c.current;
    EXPECT_EQ(l.spec.current, c.want_current) << c.key << " from " << c.top << "/" << c.current;
    EXPECT_EQ(hl_tones().size() - tones, c.end ? 2u : 0u) << c.key << " from " << c.current;
  }
  // Without the beep flag the end of the list is silent.
  TestList quiet;
  size_t tones = hl_tones().size();
  then_keys({K_UP, K_ESC});
  pick_list(&quiet.spec, nullptr);
  EXPECT_EQ(hl_tones().size(), tones);
}

TEST_F(WidgetTest, OneItemListHitsTheEndEverywhere) {
  TestList l(1, PL_BEEP | PL_SCROLL_BAR);
  size_t tones = hl_tones().size();
  then_keys({K_UP, K_DOWN, K_PGUP, K_PGDN, K_HOME, K_END});
  then([] { EXPECT_EQ(hl_char(6, 40), 219) << "the thumb on the first row"; });
  then_keys({K_ENTER});
  EXPECT_EQ(pick_list(&l.spec, nullptr), PL_CHOSEN);
  EXPECT_EQ(hl_tones().size() - tones, 12u);
  EXPECT_EQ(l.spec.current, 0);
}

TEST_F(WidgetTest, ListResultsAndTheEvent) {
  TestList l;
  EventRecord ev{};
  then_keys({K_F5});
  EXPECT_EQ(pick_list(&l.spec, &ev), PL_KEY);
  EXPECT_EQ(ev.code, EV_F5);
  then_keys({K_LEFT});
  EXPECT_EQ(pick_list(&l.spec, &ev), PL_KEY) << "Left without sideways scrolling";
  then_keys({K_DOWN, K_DOWN, K_ENTER});
  EXPECT_EQ(pick_list(&l.spec, &ev), PL_CHOSEN);
  EXPECT_EQ(l.spec.current, 2) << "run again, it goes on from where it was";
  TestList ignoring(30, PL_IGNORE);
  then_keys({K_F5});
  then_click(2, 2);
  then_keys({K_ENTER});
  EXPECT_EQ(pick_list(&ignoring.spec, &ev), PL_CHOSEN);
  // An empty list answers only Esc, keys and clicks outside.
  TestList empty(0);
  then_keys({K_ENTER, K_DOWN});
  then_click(6, 25);
  then_keys({K_ESC});
  EXPECT_EQ(pick_list(&empty.spec, &ev), PL_CANCEL);
  EXPECT_EQ(steps_left(), 0);
}

TEST_F(WidgetTest, ListScrollBar) {
  struct Case {
    int current, thumb_row;
  } cases[] = {{0, 6}, {15, 11}, {26, 14}, {28, 15}, {29, 15}};
  for (const Case& c : cases) {
    TestList l(30, PL_SCROLL_BAR);
    l.at(0, c.current);
    then([&] {
      for (int r = 6; r <= 15; ++r) {
        EXPECT_EQ(hl_char(r, 40), r == c.thumb_row ? 219 : 176) << c.current << " row " << r;
        EXPECT_EQ(hl_attr(r, 40), make_attr(1, 14));
      }
    });
    then_keys({K_ESC});
    pick_list(&l.spec, nullptr);
  }
  // A box of three rows has no bar.
  TestList small(30, PL_SCROLL_BAR);
  small.box.bottom = 9;
  then([] { EXPECT_EQ(hl_char(6, 40), 0xB3); });
  then_keys({K_ESC});
  pick_list(&small.spec, nullptr);
}

TEST_F(WidgetTest, ListMouse) {
  struct Case {
    uint16_t flags;
    int top, current;
    std::vector<std::tuple<int, int, int>> clicks;  // row, col, button
    int result;
    int want_top, want_current;
    const char* what;
  } cases[] = {
      {0, 0, 0, {{9, 25, 0}, {9, 25, 0}}, PL_CHOSEN, 0, 3, "two clicks on an item choose it"},
      {0, 0, 0, {{9, 25, 0}, {8, 25, 0}, {8, 30, 0}}, PL_CHOSEN, 0, 2, "one only moves the bar"},
      {0, 0, 2, {{8, 25, 0}}, PL_CHOSEN, 0, 2, "a click on the current item chooses"},
      {0, 0, 0, {{3, 3, 1}}, PL_CANCEL, 0, 0, "right button outside"},
      {0, 0, 0, {{3, 3, 0}}, PL_CLICK_OUTSIDE, 0, 0, "left button outside"},
      {PL_IGNORE, 0, 0, {{3, 3, 0}, {6, 25, 0}}, PL_CHOSEN, 0, 0, "... ignored"},
      // On the frame (the input then ends, which answers Esc).
      {0, 5, 14, {{5, 30, 0}}, PL_CANCEL, 4, 13, "top frame: up one row, the bar kept in view"},
      {0, 0, 4, {{5, 30, 0}}, PL_CANCEL, 0, 0, "top frame at the top: the first item"},
      {0, 15, 17, {{5, 30, 1}}, PL_CANCEL, 5, 7, "right button on the top: PgUp"},
      {0, 0, 0, {{16, 30, 0}}, PL_CANCEL, 1, 1, "bottom frame: down one row"},
      {0, 20, 22, {{16, 30, 0}}, PL_CANCEL, 20, 29, "... the last item once it shows"},
      {0, 0, 3, {{16, 30, 1}}, PL_CANCEL, 10, 13, "right button on the bottom: PgDn"},
      {PL_SCROLL_BAR, 0, 0, {{12, 40, 0}}, PL_CANCEL, 10, 10, "below the thumb: PgDn"},
      {PL_SCROLL_BAR, 15, 20, {{6, 40, 0}}, PL_CANCEL, 5, 10, "above it: PgUp"},
  };
  for (const Case& c : cases) {
    TestList l(30, c.flags);
    l.at(c.top, c.current);
    for (auto [r, col, b] : c.clicks) then_click(r, col, b);
    EventRecord ev{};
    EXPECT_EQ(pick_list(&l.spec, &ev), c.result) << c.what;
    EXPECT_EQ(l.spec.top, c.want_top) << c.what;
    EXPECT_EQ(l.spec.current, c.want_current) << c.what;
    EXPECT_EQ(steps_left(), 0) << c.what;
  }
  // The event holds the click outside.
  TestList l;
  EventRecord ev{};
  then_click(22, 70);
  EXPECT_EQ(pick_list(&l.spec, &ev), PL_CLICK_OUTSIDE);
  EXPECT_EQ(ev.row(), 22);
  EXPECT_EQ(ev.column(), 70);
  // Rows below the last item take no click.
  TestList few(3);
  then_click(10, 25);
  then_keys({K_ESC});
  EXPECT_EQ(pick_list(&few.spec, nullptr), PL_CANCEL);
  EXPECT_EQ(few.spec.current, 0);
}

TEST_F(WidgetTest, HeldButtonOnTheFrameKeepsScrolling) {
  TestList l;
  int idles = 0;
  hl_on_idle([&] {
    if (++idles == 1) {
      hl_mouse_move(16, 30);
      hl_mouse_button(0, true);
    } else if (l.spec.top >= 5) {
      hl_mouse_button(0, false);
      hl_key(K_ESC);
    } else {
      hl_advance_ms(20);
    }
  });
  EXPECT_EQ(pick_list(&l.spec, nullptr), PL_CANCEL);
  EXPECT_GE(l.spec.top, 5);
}

TEST_F(WidgetTest, ListFirstEventIdleCheckAndExit) {
  // The stored first event: a click on the current item only selects it.
  TestList l(30, PL_FIRST_EVENT);
  l.at(0, 2);
  EventRecord ev{0, 1, 25, 8};  // left press at row 8 (item 2)
  then_keys({K_DOWN, K_ENTER});
  EXPECT_EQ(pick_list(&l.spec, &ev), PL_CHOSEN);
  EXPECT_EQ(l.spec.current, 3);
  EXPECT_EQ(l.spec.flags & PL_FIRST_EVENT, 0);
  TestList k(30, PL_FIRST_EVENT);
  EventRecord down{EV_DOWN, KIND_SPECIAL, 0, 0};
  then_keys({K_ENTER});
  EXPECT_EQ(pick_list(&k.spec, &down), PL_CHOSEN);
  EXPECT_EQ(k.spec.current, 1);
  // The idle check sees the descriptor as it is and can stop the picker.
  static int seen_current;
  TestList idle;
  idle.spec.idle_check = [](ListSpec* s) {
    seen_current = s->current;
    return s->current == 2 ? 1 : 0;
  };
  then_keys({K_DOWN, K_DOWN});
  EXPECT_EQ(pick_list(&idle.spec, nullptr), PL_STOPPED);
  EXPECT_EQ(seen_current, 2);

  // Exit: kept open without the bar, kept with the bar, drawn without saving.
  struct Case {
    uint16_t flags;
    bool pushed;
    uint8_t bar_attr;
  } cases[] = {{PL_KEEP_OPEN, true, kBody},
               {PL_KEEP_OPEN | PL_KEEP_BAR, true, kBar},
               {PL_NO_SAVE, false, kBody}};
  for (const Case& c : cases) {
    BoxNode* was = box_current();
    TestList e(30, c.flags);
    then_keys({K_ENTER});
    EXPECT_EQ(pick_list(&e.spec, nullptr), PL_CHOSEN);
    EXPECT_EQ(box_current() != was, c.pushed) << c.flags;
    EXPECT_EQ(hl_attr(6, 21), c.bar_attr) << c.flags;
    if (c.pushed) win_close();
  }
  // Already on screen: nothing is opened, only the bar is drawn (or all with PL_REDRAW); the
  // picker closes what the caller opened unless told to keep it.
  WindowSpec b = WidgetTest::frame(5, 20, 16, 40);
  win_open(SAVE_WHOLE, &b);
  BoxNode* mine = box_current();
  TestList on(30, PL_ON_SCREEN | PL_KEEP_OPEN);
  then([] {
    EXPECT_EQ(hl_attr(6, 21), kBar);
    EXPECT_EQ(hl_char(7, 21), ' ') << "the items are the caller's";
  });
  then_keys({K_ESC});
  pick_list(&on.spec, nullptr);
  EXPECT_EQ(box_current(), mine);
  TestList redraw(30, PL_ON_SCREEN | PL_REDRAW);
  then([] { EXPECT_EQ(hl_text(7, 21, 6), "item 1"); });
  then_keys({K_ESC});
  pick_list(&redraw.spec, nullptr);
  EXPECT_EQ(box_current(), box_base());
}

TEST_F(WidgetTest, ListItemsInFlatBuffers) {
  // Fixed records fill their twelve bytes without a terminator; strings follow each other.
  const char records[] = "FIRST.TXT   SECOND.DOC  THIRDNAMEEXT";
  WindowSpec b = WidgetTest::frame(5, 20, 16, 40);
  ListSpec fixed{&b, records, 3, 12, 0, 0, PL_FLAT, 3, 0, nullptr};
  then([] {
    EXPECT_EQ(hl_text(6, 21, 13), "FIRST.TXT    ");
    EXPECT_EQ(hl_text(8, 21, 13), "THIRDNAMEEXT ");
  });
  then_keys({K_ESC});
  pick_list(&fixed, nullptr);
  const char strings[] = "a\0bb\0ccc";
  ListSpec seq{&b, strings, 3, 0, 0, 2, PL_FLAT | PL_STRINGS, 3, 0, nullptr};
  then([] { EXPECT_EQ(hl_text(8, 21, 4), "ccc "); });
  then_keys({K_ESC});
  pick_list(&seq, nullptr);
  // An item wider than the box is cut at the frame; a box taller than the screen is cut too.
  std::string wide(300, 'w');
  const char* one[] = {wide.c_str()};
  WindowSpec tall = WidgetTest::frame(20, 20, 60, 40);
  ListSpec big{&tall, one, 1, 0, 0, 0, PL_SIDEWAYS | PL_SCROLL_BAR, 3, 0, nullptr};
  then([] {
    EXPECT_EQ(hl_text(21, 21, 19), std::string(19, 'w'));
    EXPECT_EQ(hl_char(21, 40), 219);
  });
  then_keys({K_RIGHT, K_PGDN, K_END, K_ESC});
  pick_list(&big, nullptr);
}

namespace {

// Forty names of twelve characters in a box from row 5, column 10 to row 12, column 70: six
// rows; with a marker column, margin 1 and gap 1 the step is 14 and at most 3 columns show.
struct TestColumns {
  std::string buffer;
  WindowSpec box{};
  ColumnListSpec spec{};
  explicit TestColumns(int count = 40, uint16_t flags = PL_FLAT | PL_MARKER) {
    for (int i = 0; i < count; ++i) {
      std::string name = "FILE" + std::to_string(i) + ".TXT";
      name.resize(12, ' ');
      buffer += name;
    }
    box = WidgetTest::frame(5, 10, 12, 70);
    spec = {&box, buffer.data(), static_cast<uint16_t>(count), 12, 1, 1, 3, 0, 0, flags, 3, 0,
            nullptr};
  }
};

}  // namespace

TEST_F(WidgetTest, ColumnsLayout) {
  TestColumns c;
  c.spec.current = 7;
  then([] {
    // Item k at row k mod 6 + 1, column 1 + (k / 6) x 14 + 1 of the interior.
    EXPECT_EQ(hl_text(6, 12, 12), "FILE0.TXT   ");
    EXPECT_EQ(hl_text(7, 26, 12), "FILE7.TXT   ");
    EXPECT_EQ(hl_attr(7, 25), kBar) << "the marker column belongs to the bar";
    EXPECT_EQ(hl_attr(7, 37), kBar);
    EXPECT_EQ(hl_attr(7, 38), kBody) << "the gap does not";
    EXPECT_EQ(hl_text(11, 40, 12), "FILE17.TXT  ");
    EXPECT_EQ(hl_text(6, 53, 12), std::string(12, ' ')) << "a fourth column would fit; max 3";
  });
  then_keys({K_ESC});
  EXPECT_EQ(pick_columns(&c.spec, nullptr), PL_CANCEL);
}

TEST_F(WidgetTest, ColumnsKeysAndMouse) {
  struct Step {
    std::vector<uint16_t> keys;
    std::vector<std::pair<int, int>> clicks;  // row, col (left button)
    int top, current;
    int want_top, want_current;
    int result;
    const char* what;
  } steps[] = {
      {{K_DOWN}, {}, 0, 17, 1, 18, PL_CANCEL, "Down at the end of the view shifts it one item"},
      {{K_UP}, {}, 1, 1, 0, 0, PL_CANCEL, "Up at its start"},
      {{K_RIGHT}, {}, 0, 2, 0, 8, PL_CANCEL, "Right moves one column"},
      {{K_RIGHT}, {}, 0, 14, 6, 20, PL_CANCEL, "... and shifts the view by a column"},
      {{K_RIGHT}, {}, 22, 37, 22, 39, PL_CANCEL, "... clamped to the last"},
      {{K_LEFT}, {}, 6, 8, 0, 2, PL_CANCEL, "Left"},
      {{K_END}, {}, 0, 0, 22, 39, PL_CANCEL, "End shows the last V items"},
      {{K_PGDN}, {}, 0, 3, 18, 21, PL_CANCEL, "PgDn by V"},
      {{}, {{8, 40}, {8, 40}}, 0, 0, 0, 14, PL_CHOSEN, "click, click"},
      {{}, {{8, 38}, {8, 52}, {7, 25}}, 0, 0, 0, 7, PL_CANCEL,
       "the gap takes no click; the marker column does"},
      {{}, {{7, 10}, {6, 12}}, 0, 0, 0, 0, PL_CHOSEN, "left frame: back one item"},
      {{}, {{7, 70}, {7, 70}, {8, 12}}, 0, 0, 0, 2, PL_CHOSEN, "right frame: forward one item"},
  };
  for (const Step& s : steps) {
    TestColumns c;
    c.spec.top = static_cast<uint16_t>(s.top);
    c.spec.current = static_cast<uint16_t>(s.current);
    for (uint16_t k : s.keys) then_keys({k});
    for (auto [r, col] : s.clicks) then_click(r, col);
    if (s.result == PL_CANCEL) then_keys({K_ESC});
    EXPECT_EQ(pick_columns(&c.spec, nullptr), s.result) << s.what;
    EXPECT_EQ(c.spec.top, s.want_top) << s.what;
    EXPECT_EQ(c.spec.current, s.want_current) << s.what;
    EXPECT_EQ(steps_left(), 0) << s.what;
  }
  // The scroll bar on the bottom frame row: the thumb at 1 + (59 x current) / 39, never on the
  // corner; left of it PgUp, right of it PgDn.
  TestColumns bar(40, PL_FLAT | PL_MARKER | PL_SCROLL_BAR);
  bar.spec.current = 39;
  then([] {
    EXPECT_EQ(hl_char(12, 69), 219);
    EXPECT_EQ(hl_char(12, 70), 0xD9);
    EXPECT_EQ(hl_char(12, 11), 176);
  });
  then_click(12, 20);
  then([&] { EXPECT_EQ(bar.spec.top, 4); });
  then_keys({K_ESC});
  pick_columns(&bar.spec, nullptr);
}
