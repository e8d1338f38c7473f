#include <cstring>
#include <string>
#include <vector>

#include "dialog.h"
#include "widget_fixture.h"

namespace {

std::vector<std::string> g_focus;  // the help topic of every control that took the focus
int g_help_shown = 0;
int g_changes = 0;

int record_topic(int key, const char* keyword, int) {
  if (key == 0) g_focus.push_back(keyword);
  return 0;
}

int count_change(DialogControl*) {
  ++g_changes;
  return CB_NONE;
}

// A form in a double box from row 3, column 10 to row 20, column 70:
//   0 label "Name:"            row 1, col 2
//   1 text field "abc"         row 2, col 2, 20 wide, up to 30 characters     (topic "name")
//   2 radio group " Pick "     row 4, col 2: One, Two (selected), Three         (topic "pick")
//   3 check group              row 4, col 30: Alpha, Beta                      (topic "opts")
//   4 text field "xyz"         row 10, col 2, 10 wide                          (topic "more")
//   5 the default button row   on the last interior row, centred
struct TestForm {
  WindowSpec spec{};
  char name[200] = "abc";
  char more[40] = "xyz";
  uint8_t pick_marks[3] = {0, 1, 0};
  uint8_t opt_marks[2] = {0, 0};
  const char* pick_items[4] = {"One", "Two", "Three", nullptr};
  const char* opt_items[3] = {"Alpha", "Beta", nullptr};
  ChoiceGroup pick{FRAME_SINGLE, " Pick ", pick_marks, pick_items};
  ChoiceGroup opts{FRAME_SINGLE, nullptr, opt_marks, opt_items};
  DialogControl c[6]{};
  DialogControl* list[7]{};

  TestForm() {
    spec.frame_style = FRAME_DOUBLE;
    spec.body_bg = spec.frame_bg = 7;
    spec.body_fg = spec.frame_fg = 0;
    spec.title_bg = 3;
    spec.fill_char = ' ';
    spec.top = 3;
    spec.left = 10;
    spec.bottom = 20;
    spec.right = 70;
    auto base = [](uint8_t type, int row, int col) {
      DialogControl d{};
      d.type = type;
      d.row = static_cast<uint8_t>(row);
      d.column = static_cast<uint8_t>(col);
      d.normal_bg = 7;
      d.normal_fg = 0;
      d.edit_bg = 3;
      d.edit_fg = 15;
      return d;
    };
    c[0] = base(DC_LABEL, 1, 2);
    c[0].data.label = "Name:";
    c[1] = base(DC_TEXT, 2, 2);
    c[1].data.text = name;
    c[1].capacity = 30;
    c[1].width = 20;
    c[1].help = "name";
    c[2] = base(DC_RADIO, 4, 2);
    c[2].data.group = &pick;
    c[2].help = "pick";
    c[3] = base(DC_CHECK, 4, 30);
    c[3].data.group = &opts;
    c[3].help = "opts";
    c[4] = base(DC_TEXT, 10, 2);
    c[4].data.text = more;
    c[4].capacity = 30;
    c[4].width = 10;
    c[4].help = "more";
    c[5] = base(DC_BUTTONS, 0, 0);
    for (int i = 0; i < 6; ++i) list[i] = &c[i];
  }
  int run(int flags = 8) { return run_dialog(&spec, list, flags); }
};

class DialogTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    g_focus.clear();
    g_help_shown = 0;
    g_changes = 0;
    ui_hooks.push_help_topic = record_topic;
    ui_hooks.pop_help_topic = [](int) {};
    ui_hooks.help_for = [](int) { ++g_help_shown; };
  }
};

using Keys = std::vector<std::pair<uint16_t, uint16_t>>;
using Topics = std::vector<std::string>;

}  // namespace

TEST_F(DialogTest, DrawsEveryControl) {
  TestForm f;
  then([] {
    EXPECT_EQ(hl_text(4, 12, 5), "Name:");
    EXPECT_EQ(hl_text(5, 12, 20), "abc" + std::string(17, ' '));
    EXPECT_EQ(hl_attr(5, 12), make_attr(3, 15)) << "the field being edited";
    // The radio group: rows 7..11, columns 12..25 (title 6, longest item 5 + 4, plus 4).
    EXPECT_EQ(hl_char(7, 12), 0xDA);
    EXPECT_EQ(hl_char(11, 25), 0xD9);
    EXPECT_EQ(hl_text(7, 16, 6), " Pick ");
    EXPECT_EQ(hl_text(8, 14, 8), "( ) One ");
    EXPECT_EQ(hl_text(9, 14, 8), "(\x07) Two ");
    EXPECT_EQ(hl_text(10, 14, 10), "( ) Three ");
    // The check group: rows 7..10, columns 40..53.
    EXPECT_EQ(hl_char(7, 40), 0xDA);
    EXPECT_EQ(hl_char(10, 53), 0xD9);
    EXPECT_EQ(hl_text(8, 42, 9), "[ ] Alpha");
    // The default button row on the last interior row, centred: (70 - 10 - 24) / 2 = 18.
    EXPECT_EQ(hl_text(19, 28, 24), "< Ok >  < Esc>  <Help>  ");
  });
  then_keys({K_TAB});
  then([] { EXPECT_EQ(hl_attr(5, 12), make_attr(7, 0)) << "left: normal colours again"; });
  then_keys({K_ESC});
  EXPECT_EQ(f.run(), -1);
  EXPECT_EQ(f.c[2].bottom, 8);  // row 4 + 3 items + 1
  EXPECT_EQ(f.c[2].right, 15);
  EXPECT_EQ(f.c[1].right, 21);
  EXPECT_NE(box_current(), box_base()) << "the caller closes the box";
  win_close();
}

TEST_F(DialogTest, FocusOrderAndResults) {
  const uint16_t shift_up = 0x48E0, shift_down = 0x50E0;
  struct Case {
    Keys keys;
    int flags;
    int result;
    Topics focus;
    const char* what;
  } cases[] = {
      {{{K_TAB, 0}, {K_TAB, 0}, {K_TAB, 0}, {K_TAB, 0}, {K_ESC, 0}}, 8, -1,
       {"name", "pick", "opts", "more", "name"}, "Tab on the last wraps over labels and buttons"},
      {{{K_SHIFT_TAB, KB_LSHIFT}, {K_ESC, 0}}, 8, -1, {"name", "name"},
       "Shift+Tab on the first stays"},
      {{{K_UP, 0}, {K_ESC, 0}}, 8, -1, {"name", "name"}, "Up below a label stays"},
      {{{K_TAB, 0}, {K_SHIFT_TAB, KB_LSHIFT}, {K_ESC, 0}}, 8, -1, {"name", "pick", "name"},
       "Shift+Tab goes back"},
      {{{K_DOWN, 0}, {K_TAB, 0}, {shift_up, KB_LSHIFT}, {K_ESC, 0}}, 8, -1,
       {"name", "pick", "opts", "pick"}, "Down leaves a field, Shift+Up a group"},
      {{{K_TAB, 0}, {K_TAB, 0}, {shift_down, KB_LSHIFT}, {K_ESC, 0}}, 8, -1,
       {"name", "pick", "opts", "more"}, "Shift+Down"},
      {{{K_ENTER, 0}, {K_ENTER, 0}, {K_ENTER, 0}, {K_ENTER, 0}}, 8, 0,
       {"name", "pick", "opts", "more"}, "Enter on the last focusable control accepts"},
      {{{K_CTRL_ENTER, KB_CTRL}}, 8, 0, {"name"}, "Ctrl+Enter accepts"},
      {{{0x240A, KB_CTRL}}, 8, 0, {"name"}, "Ctrl+J accepts"},
      {{{K_TAB, 0}, {K_CTRL_ENTER, KB_CTRL}}, 8, 0, {"name", "pick"}, "Ctrl+Enter in a group"},
      {{{K_F5, 0}}, 8, EV_F5, {"name"}, "an unhandled key ends the form"},
      {{{K_TAB, 0}, {K_F5, 0}}, 8, EV_F5, {"name", "pick"}, "... in a group too"},
      {{{K_F5, 0}, {K_TAB, 0}, {K_F5, 0}, {K_ESC, 0}}, 4, -1, {"name", "pick"},
       "flags 4 ignore it"},
      {{{K_TAB, 0}, {K_ESC, 0}}, 8, -1, {"name", "pick"}, "Esc in a group"},
  };
  for (const Case& c : cases) {
    TestForm f;
    g_focus.clear();
    for (auto [w, s] : c.keys) then([w, s] { hl_key(w, s); });
    EXPECT_EQ(f.run(c.flags), c.result) << c.what;
    EXPECT_EQ(g_focus, c.focus) << c.what;
    EXPECT_EQ(steps_left(), 0) << c.what;
    win_close();
  }
}

TEST_F(DialogTest, GroupKeys) {
  TestForm f;
  f.c[2].change = count_change;
  f.c[3].change = count_change;
  uint8_t radio_after[3][3] = {};
  then_keys({K_TAB, K_DOWN});
  then([&] { std::memcpy(radio_after[0], f.pick_marks, 3); });
  then_keys({K_SPACE});  // after the last comes the first
  then([&] { std::memcpy(radio_after[1], f.pick_marks, 3); });
  then_keys({K_UP});  // not before the first
  then([&] {
    std::memcpy(radio_after[2], f.pick_marks, 3);
    EXPECT_EQ(hl_char(8, 15), 7);
    EXPECT_EQ(hl_char(9, 15), ' ');
  });
  // The check group: Space and 'X' toggle; Down moves.
  then_keys({K_TAB, K_SPACE, K_DOWN});
  then([] { hl_key(0x2D58, KB_LSHIFT); });
  then([&] {
    EXPECT_EQ(hl_char(8, 43), 'X');
    EXPECT_EQ(hl_char(9, 43), 'X');
  });
  then_keys({K_DOWN, K_SPACE, K_ESC});
  EXPECT_EQ(f.run(), -1);
  EXPECT_EQ(std::vector<uint8_t>(radio_after[0], radio_after[0] + 3), (std::vector<uint8_t>{0, 0, 1}));
  EXPECT_EQ(std::vector<uint8_t>(radio_after[1], radio_after[1] + 3), (std::vector<uint8_t>{1, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(radio_after[2], radio_after[2] + 3), (std::vector<uint8_t>{1, 0, 0}));
  // Down from the last check item wraps to the first, and Space clears it again.
  EXPECT_EQ(f.opt_marks[0], 0);
  EXPECT_EQ(f.opt_marks[1], 1);
  EXPECT_EQ(g_changes, 2 + 3);
  win_close();
  // A lower-case 'x' is no toggle: an unhandled key.
  TestForm g;
  then_keys({K_TAB, K_TAB, 0x2D78});
  EXPECT_EQ(g.run(), 'x');
  EXPECT_EQ(g.opt_marks[0], 0);
  win_close();
}

TEST_F(DialogTest, MouseOnButtonsAndControls) {
  struct Case {
    std::vector<std::pair<int, int>> clicks;  // row, col
    int flags;
    int result;
    Topics focus;
    int help;
    const char* what;
  } cases[] = {
      {{{19, 36}}, 8, -1, {"name"}, 0, "< Esc> cancels"},
      {{{19, 28}}, 8, 0, {"name"}, 0, "< Ok > accepts"},
      {{{19, 45}, {19, 30}}, 8, 0, {"name", "name"}, 1, "<Help> shows help and goes on"},
      {{{10, 20}, {19, 36}}, 8, -1, {"name", "pick"}, 0, "a click on a group takes the focus"},
      {{{13, 13}, {19, 28}}, 8, 0, {"name", "more"}, 0, "a click on a field takes the focus"},
      {{{15, 30}, {19, 36}}, 8, -1, {"name"}, 0,
       "a click beside every control: in a field editing goes on"},
      {{{10, 20}, {16, 60}}, 8, 0, {"name", "pick"}, 0, "... in a group it accepts"},
      {{{10, 20}, {16, 60}, {19, 36}}, 4, -1, {"name", "pick"}, 0, "... unless flags 4"},
  };
  for (const Case& c : cases) {
    TestForm f;
    g_focus.clear();
    g_help_shown = 0;
    for (auto [r, col] : c.clicks) then_click(r, col);
    EXPECT_EQ(f.run(c.flags), c.result) << c.what;
    EXPECT_EQ(g_focus, c.focus) << c.what;
    EXPECT_EQ(g_help_shown, c.help) << c.what;
    EXPECT_EQ(steps_left(), 0) << c.what;
    win_close();
  }
}

TEST_F(DialogTest, ClickedControlTakesTheSameClick) {
  TestForm f;
  // "Three" of the radio group is selected by the click that moves the focus there.
  then_click(10, 20);
  then([&] { EXPECT_EQ(f.pick_marks[2], 1); });
  // The click that moves into the second field places its cursor: "x|yz".
  then_click(13, 13);
  then_keys({'-', K_ENTER});
  EXPECT_EQ(f.run(), 0);
  EXPECT_STREQ(f.more, "x-yz");
  EXPECT_EQ((std::vector<uint8_t>(f.pick_marks, f.pick_marks + 3)), (std::vector<uint8_t>{0, 0, 1}));
  win_close();
  // A click beside every control in a field beeps and editing goes on where it was.
  TestForm g;
  size_t tones = hl_tones().size();
  then_keys({K_LEFT});
  then_click(15, 30);
  then_keys({'-', K_ENTER, K_ESC});
  EXPECT_EQ(g.run(), -1);
  EXPECT_GT(hl_tones().size(), tones);
  EXPECT_STREQ(g.name, "ab-c");
  win_close();
}

namespace {
int g_leave_answer = 0;
int g_leaves = 0;
int leave_with_answer(DialogControl*) {
  ++g_leaves;
  return g_leave_answer;
}
int end_on_change(DialogControl*) { return CB_END; }
char* g_other = nullptr;
int redraw_first_field(DialogControl*) {
  std::strcpy(g_other, "new");
  return -2;  // redraw control number 1
}
}  // namespace

TEST_F(DialogTest, Callbacks) {
  struct Case {
    int answer;
    Keys keys;
    int result;
    Topics focus;
    const char* what;
  } cases[] = {
      {0, {{K_TAB, 0}, {K_ESC, 0}}, -1, {"name", "pick"}, "0: the focus moves"},
      {3, {{K_TAB, 0}, {K_DOWN, 0}, {K_ESC, 0}}, -1, {"name", "name", "name"},
       "non-zero: the focus stays"},
      {3, {{K_CTRL_ENTER, KB_CTRL}}, 0, {"name"}, "... except for Ctrl+Enter"},
      {2, {{K_TAB, 0}}, -3, {"name"}, "2 ends the form with -3"},
  };
  for (const Case& c : cases) {
    TestForm f;
    g_focus.clear();
    g_leaves = 0;
    g_leave_answer = c.answer;
    f.c[1].leave = leave_with_answer;
    for (auto [w, s] : c.keys) then([w, s] { hl_key(w, s); });
    EXPECT_EQ(f.run(), c.result) << c.what;
    EXPECT_EQ(g_focus, c.focus) << c.what;
    EXPECT_GE(g_leaves, 1) << c.what;
    win_close();
  }
  // A mouse move leaves even when the callback says no.
  TestForm m;
  g_focus.clear();
  g_leave_answer = 1;
  m.c[1].leave = leave_with_answer;
  then_click(10, 20);
  then_keys({K_ESC});
  EXPECT_EQ(m.run(), -1);
  EXPECT_EQ(g_focus, (Topics{"name", "pick"}));
  win_close();
  // The change callback runs when the text differs from what it was on entry.
  TestForm t;
  g_changes = 0;
  t.c[1].change = count_change;
  then_keys({K_TAB, K_TAB, K_TAB, K_TAB});
  then([] { hl_type("q"); });
  then_keys({K_TAB, K_ESC});
  EXPECT_EQ(t.run(), -1);
  EXPECT_EQ(g_changes, 1);
  EXPECT_STREQ(t.name, "abcq");
  win_close();
  // 2 from a change callback ends the form; -k redraws control k - 1.
  TestForm e;
  e.c[2].change = end_on_change;
  then_keys({K_TAB, K_DOWN});
  EXPECT_EQ(e.run(), -3);
  win_close();
  TestForm r;
  r.c[4].change = redraw_first_field;
  g_other = r.name;
  then_keys({K_TAB, K_TAB, K_TAB});
  then([] { hl_type("!"); });
  then_keys({K_TAB});
  then([] { EXPECT_EQ(hl_text(5, 12, 4), "new "); });
  then_keys({K_ESC});
  EXPECT_EQ(r.run(), -1);
  win_close();
}

TEST_F(DialogTest, StartFlagsAndOddForms) {
  // The first-focus bit picks the start and is cleared.
  TestForm f;
  f.c[3].flags |= DC_FIRST;
  then_keys({K_ESC});
  EXPECT_EQ(f.run(), -1);
  EXPECT_EQ(g_focus, (Topics{"opts"}));
  EXPECT_EQ(f.c[3].flags & DC_FIRST, 0);
  win_close();
  // Already on screen: the box is not opened again.
  TestForm on;
  on.spec.flags = WF_ON_SCREEN;
  BoxNode* was = box_current();
  then_keys({K_ESC});
  EXPECT_EQ(on.run(), -1);
  EXPECT_EQ(box_current(), was);
  // An unknown control type.
  TestForm bad;
  bad.c[3].type = 5;
  EXPECT_EQ(bad.run(), 9000);
  win_close();
  // No control takes the focus: Enter accepts, Esc cancels, a button still answers.
  WindowSpec s = f.spec;
  DialogControl label{};
  label.type = DC_LABEL;
  label.row = 1;
  label.column = 2;
  label.data.label = "Just text";
  DialogControl buttons{};
  buttons.type = DC_BUTTONS;
  DialogControl* passive[] = {&label, &buttons, nullptr};
  then_keys({K_ENTER});
  EXPECT_EQ(run_dialog(&s, passive, 8), 0);
  win_close();
  then_keys({K_TAB, K_ESC});
  EXPECT_EQ(run_dialog(&s, passive, 4), -1);
  win_close();
  then_click(19, 36);
  EXPECT_EQ(run_dialog(&s, passive, 8), -1);
  win_close();
  // A group without items takes no focus and no click.
  const char* no_items[] = {nullptr};
  ChoiceGroup hollow{FRAME_SINGLE, nullptr, nullptr, no_items};
  DialogControl group{};
  group.type = DC_RADIO;
  group.row = 2;
  group.column = 2;
  group.data.group = &hollow;
  DialogControl* odd[] = {&group, &buttons, nullptr};
  then_click(5, 13);
  then_keys({K_ESC});
  EXPECT_EQ(run_dialog(&s, odd, 8), -1);
  win_close();
  DialogControl* empty[] = {nullptr};
  then_keys({K_ESC});
  EXPECT_EQ(run_dialog(&s, empty, 8), -1);
  win_close();
}

TEST_F(DialogTest, ControlsLargerThanTheirBox) {
  // A field 100 wide in a box whose interior ends at column 69; a group taller than the
  // screen; a field whose row lies below the box (it never takes the focus).
  TestForm f;
  f.c[1].width = 100;
  f.c[1].capacity = 120;
  const char* many[40];
  for (int i = 0; i < 39; ++i) many[i] = "item";
  many[39] = nullptr;
  f.opts.items = many;
  uint8_t marks[39] = {};
  f.opts.marks = marks;
  f.c[4].row = 40;
  std::string before_right = hl_text(5, 70, 11);
  then([] { hl_type(std::string(110, 'w')); });
  then([] {
    EXPECT_EQ(hl_text(5, 12, 57), std::string(57, 'w'));
    EXPECT_EQ(hl_char(5, 69), ' ');
    EXPECT_EQ(hl_char(5, 70), 0xBA) << "the frame stays";
  });
  then_keys({K_TAB, K_TAB});
  for (int i = 0; i < 30; ++i) then_keys({K_DOWN});  // down to items below the screen
  then_keys({K_SPACE, K_TAB, K_TAB, K_ESC});
  EXPECT_EQ(f.run(), -1);
  EXPECT_EQ(std::strlen(f.name), 113u);
  EXPECT_EQ(marks[30], 1);
  EXPECT_EQ(g_focus, (Topics{"name", "pick", "opts", "name", "pick"}));
  win_close();
}

TEST_F(DialogTest, CheckGroupWidth) {
  // Without a title and with a longest item of 9 characters: right = left + 17.
  WindowSpec s = TestForm().spec;
  uint8_t marks[2] = {1, 0};
  const char* items[] = {"123456789", "x", nullptr};
  ChoiceGroup g{FRAME_SINGLE, nullptr, marks, items};
  DialogControl c{};
  c.type = DC_CHECK;
  c.row = 2;
  c.column = 5;
  c.data.group = &g;
  DialogControl* list[] = {&c, nullptr};
  then([] {
    EXPECT_EQ(hl_char(5, 15), 0xDA);
    EXPECT_EQ(hl_char(5, 32), 0xBF);
    EXPECT_EQ(hl_text(6, 17, 3), "[X]");
  });
  then_keys({K_ESC});
  EXPECT_EQ(run_dialog(&s, list, 8), -1);
  EXPECT_EQ(c.right, 5 + 17);
  win_close();
}
