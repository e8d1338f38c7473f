/*
 * Plays scripted keys and clicks to the help viewer on a headless screen and checks the cells it
 * draws. show_topic returns only when the viewer closes, so each test first queues its input and
 * its checks with then_keys, then_click and then; the viewer works through them in order while it
 * waits for events. A script must therefore end by closing the viewer, and steps_left tells
 * whether all of it was used. The last two tests call the word matching and box placement
 * functions directly, without a screen.
 */
#include <algorithm>

#include "help_fixture.h"
#include "help_view.h"

namespace {

// Every topic is 20 x 4 and centred at rows 11-14, columns 31-50; its interior starts at (12, 32).
const char* kTopics =
    "@topic 1 top Top\n"
    "{One|one} {Two|two}\n"
    "{Three|three}\n"
    "@topic 2 one One\n"
    "{Two|two}\n"
    "second line\n"
    "@next two\n"
    "@topic 3 two Two\n"
    "back\n"
    "second line\n"
    "@topic 4 three Three\n"
    "x {MovePanel|one}\n"
    "second line\n";

// Attribute bytes with the background in the high half and the text colour in the low half. Links
// and frame share 0x3F, so only the position tells them apart.
constexpr uint8_t kBody = 0x30, kLink = 0x3F, kSelected = 0x1E, kFrame = 0x3F;

// Counts the boxes above the base box by following prev from the current one; 0 means that the
// viewer has left none open.
int depth() {
  int n = 0;
  for (BoxNode* b = box_current(); b && b != box_base(); b = b->prev) ++n;
  return n;
}

// The title of the shown box, read off its top frame row.
std::string title_row(int row = 11) { return hl_row(row); }

// True if the text occurs anywhere in that screen row. The default, 11, is the top frame row of
// the 4-row boxes, so a taller or shorter box needs its own row.
bool shows(const char* title, int row = 11) {
  return title_row(row).find(title) != std::string::npos;
}

}  // namespace

TEST_F(HelpTest, TopicBoxLinksAndRestore) {
  file(kTopics);
  pattern();
  std::string before = snapshot();
  then([] {
    EXPECT_TRUE(shows("Top"));
    EXPECT_EQ(hl_text(11, 32, 3), "Esc");
    EXPECT_EQ(hl_text(14, 32, 8), "Ctrl-Esc");
    EXPECT_EQ(hl_attr(11, 32), kFrame);
    EXPECT_EQ(hl_text(11, 46, 4), "\xCD\xCD\xCD\xCD") << "no PgUp on the first topic";
    EXPECT_EQ(hl_text(14, 46, 4), "\xCD\xCD\xCD\xCD") << "no next page";
    // The interior starts with the layout's blank at column 32, so One is at 33 to 35 and Two at
    // 37 to 39. The attribute checks here rely on these columns.
    EXPECT_EQ(hl_text(12, 32, 8), " One Two");
    EXPECT_EQ(hl_attr(12, 32), kBody);
    EXPECT_EQ(hl_attr(12, 33), kSelected) << "the first link is selected";
    EXPECT_EQ(hl_attr(12, 37), kLink);
    // Holds only if the attribute has no bit other than 0x08, that is for 0x00 or 0x08: black
    // background, and black or dark grey text.
    EXPECT_EQ(hl_attr(15, 33), 0x08 & hl_attr(15, 33)) << "shadow below";
  });
  then_keys({K_RIGHT});
  then([] {
    EXPECT_EQ(hl_attr(12, 33), kLink);
    EXPECT_EQ(hl_attr(12, 37), kSelected);
  });
  then_keys({K_ENTER});
  then([] {
    EXPECT_TRUE(shows("Two"));
    EXPECT_EQ(hl_text(11, 46, 4), "\xCD\xCD\xCD\xCD") << "reached through a link: no PgUp";
  });
  then_keys({K_ESC});
  then([] {
    EXPECT_TRUE(shows("Top"));
    EXPECT_EQ(hl_attr(12, 37), kSelected) << "the link followed is selected again";
  });
  // Nothing is left to go back to on the first topic, so this Esc closes the viewer and lets
  // show_topic return.
  then_keys({K_ESC});
  EXPECT_EQ(show_topic(1, 0, 0, 0, 0, HELP_COMMAND_FLAGS), 0);
  EXPECT_EQ(snapshot(), before) << "Esc restores the screen cell for cell";
  EXPECT_EQ(depth(), 0);
}

TEST_F(HelpTest, HistoryPagesAndRefusals) {
  file(kTopics);
  // Two link steps, then Esc, Esc, Esc.
  then_keys({K_ENTER});  // One
  then([] { EXPECT_TRUE(shows("One")); });
  then_keys({K_ENTER});  // Two
  then([] { EXPECT_TRUE(shows("Two")); });
  then_keys({K_ESC});
  then([] { EXPECT_TRUE(shows("One")); });
  then_keys({K_ESC});
  then([] { EXPECT_TRUE(shows("Top")); });
  then_keys({K_ESC});
  EXPECT_EQ(show_topic(1, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(steps_left(), 0);

  // PgDn to the next page shows PgUp there; PgUp goes back; PgDn without next page beeps.
  then([] { EXPECT_EQ(hl_text(14, 46, 4), "PgDn"); });
  then_keys({K_PGDN});
  then([] {
    EXPECT_TRUE(shows("Two"));
    EXPECT_EQ(hl_text(11, 46, 4), "PgUp");
    EXPECT_EQ(hl_attr(11, 46), kFrame);
  });
  then_keys({K_PGUP});
  then([] { EXPECT_TRUE(shows("One")); });
  then_keys({K_PGDN});
  // The starting count has to be taken inside a step, since no key has been handled yet while the
  // script is queued. The variable is captured by reference and must live until show_topic
  // returns.
  size_t tones = 0;
  then([&] { tones = hl_tones().size(); });
  then_keys({K_PGDN});
  then([&] {
    EXPECT_GT(hl_tones().size(), tones) << "no next page: the tune";
    EXPECT_TRUE(shows("Two"));
  });
  // Ctrl+Esc closes at once, although a plain Esc or PgUp could still go back to One.
  then_keys({K_ESC}, KB_CTRL);
  EXPECT_EQ(show_topic(2, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(steps_left(), 0);
  EXPECT_EQ(depth(), 0);
}

TEST_F(HelpTest, ArrowsBetweenLinks) {
  file("@topic 1 t T\n"
       "{a|1}    {b|1}    {c|1}\n"
       "no links\n"
       "      {d|1}\n"
       "{e|1}             {f|1}\n"
       "@topic 2 single S\n{only|1}\n");
  // Links in text order: a(0,1) b(0,6) c(0,11) d(2,7) e(3,1) f(3,15).
  struct Case {
    // Links are numbered from 1 in text order. Left and Right wrap within a row that has several
    // links, as from c to a, but leave a row with one. Up and Down do not simply take the nearest
    // column: Down from d at column 7 goes to f at 15, not e at 1, and Up from a wraps to f rather
    // than e.
    int from;
    uint16_t key;
    int to;
  } cases[] = {
      {1, K_RIGHT, 2}, {3, K_RIGHT, 1}, {1, K_LEFT, 3}, {2, K_DOWN, 4}, {3, K_DOWN, 4},
      {4, K_DOWN, 6},  {1, K_DOWN, 4},  {5, K_DOWN, 1}, {4, K_UP, 2},   {4, K_LEFT, 2},
      {4, K_RIGHT, 6}, {6, K_UP, 4},    {1, K_UP, 6},   {5, K_UP, 4},
  };
  // Entry 0 is a filler, so that the link numbers of the table index both arrays directly.
  const int cols[] = {0, 1, 6, 11, 7, 1, 15};
  const int rows[] = {0, 0, 0, 0, 2, 3, 3};
  // Four text lines and two frame rows make 6. The box comes from help_box, so the expected cells
  // follow the placement rules; the 1 added below steps over the frame.
  HelpRect box = help_box(6, 20, 0, 0, 0, 0, 25, 80);
  auto selected = [&](int n) {
    return hl_attr(box.top + 1 + rows[n], box.left + 1 + cols[n]) == kSelected;
  };
  // Every case opens the viewer anew, which puts the selection back on link 1, where the paths
  // below start.
  for (const Case& c : cases) {
    // Reach `from` from link 1 with Right/Down steps that the table itself checks.
    std::vector<uint16_t> path;
    if (c.from == 2) path = {K_RIGHT};
    if (c.from == 3) path = {K_LEFT};
    if (c.from == 4) path = {K_DOWN};
    if (c.from == 5) path = {K_UP, K_LEFT};
    if (c.from == 6) path = {K_UP};
    for (uint16_t k : path) then_keys({k});
    then([&, c] { EXPECT_TRUE(selected(c.from)) << "from " << c.from; });
    then_keys({c.key});
    then([&, c] { EXPECT_TRUE(selected(c.to)) << c.from << " key " << c.key << " to " << c.to; });
    then_keys({K_ESC});
    EXPECT_EQ(show_topic(1, 0, 0, 0, 0, 0), 0);
  }
  // The only link: every arrow keeps it.
  then_keys({K_UP, K_LEFT, K_DOWN});
  // One text line gives a 3-row box at rows 12 to 14, so its link is on row 13, one above the
  // middle of no other box here.
  then([] { EXPECT_EQ(hl_attr(13, 33), kSelected); });
  then_keys({K_ESC});
  EXPECT_EQ(show_topic(2, 0, 0, 0, 0, 0), 0);
}

TEST_F(HelpTest, LongLineIsCutAndItsLinksInactive) {
  file("@topic 1 t T\n{one|2} {two|2} {three|3}\n{four|3}\n@topic 2 a A\nx\n@topic 3 b B\nx\n");
  // Interior columns 11-18: " one two" fits, " three" is cut away.
  then([] {
    // The box passed below has its frame at columns 10 and 19, which leaves 8 interior columns; "
    // one two" fills them exactly and the frame follows at once.
    EXPECT_EQ(hl_text(6, 11, 8), " one two");
    EXPECT_EQ(hl_text(6, 19, 1), "\xBA");
  });
  // The first Right goes to two; the second skips the cut three and is back on one.
  then_keys({K_RIGHT, K_RIGHT});
  then([] { EXPECT_EQ(hl_attr(6, 12), kSelected) << "Right wraps past the cut link"; });
  then_keys({K_DOWN});
  then([] { EXPECT_EQ(hl_attr(7, 12), kSelected); });
  then_keys({K_ESC});
  EXPECT_EQ(show_topic(1, 5, 10, 9, 19, 0), 0);
  // A bottom above the top and a negative edge are refused, as is a topic number the file lacks.
  // No input is queued for these calls, because they return without showing a box.
  EXPECT_EQ(show_topic(1, 9, 10, 5, 19, 0), HLP_BAD_RECT);
  EXPECT_EQ(show_topic(1, -1, 0, 0, 0, 0), HLP_BAD_RECT);
  EXPECT_EQ(show_topic(77, 0, 0, 0, 0, 0), HLP_ABSENT);
}

TEST_F(HelpTest, Mouse) {
  file(kTopics);
  then_click(12, 37);  // selects Two
  then([] { EXPECT_EQ(hl_attr(12, 37), kSelected); });
  // Column 38 is the second letter of Two: any cell of the link counts, and a click on the link
  // already selected follows it.
  then_click(12, 38);  // on the selected link: Enter
  then([] { EXPECT_TRUE(shows("Two")); });
  then_click(11, 32);  // "Esc" on the top frame
  then([] { EXPECT_TRUE(shows("Top")); });
  then_click(14, 35);  // "Ctrl-Esc"
  EXPECT_EQ(show_topic(1, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(steps_left(), 0);
  // Row 5 is well outside the box, so the right button needs no target to close the viewer.
  then_click(5, 5, 1);  // the right button closes
  EXPECT_EQ(show_topic(1, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(steps_left(), 0);
}

// Links followed past the history's bound: Esc walks back to the oldest entry kept and the next
// Esc closes, never reading before the start.
TEST_F(HelpTest, HistoryBoundedOnEndlessLinks) {
  file("@topic 1 a A\n{to B|b}\n@topic 2 b B\n{to A|a}\n");
  // 1005 links are followed but only 999 steps back are kept, so the 1000th Esc closes. With an
  // unbounded history it would merely go back once more.
  for (int i = 0; i < 1005; ++i) then_keys({K_ENTER});
  for (int i = 0; i < 999; ++i) then_keys({K_ESC});
  then([] { EXPECT_EQ(depth(), 1) << "the oldest entry kept is shown"; });
  then_keys({K_ESC});
  then([] { ADD_FAILURE() << "the viewer is still open"; });
  EXPECT_EQ(show_topic(1, 0, 0, 0, 0, 0), 0);
  // The failing step must still be waiting, which proves that the viewer closed before it. It is
  // then dropped so that it cannot run later.
  EXPECT_EQ(steps_left(), 1);
  drop_steps();
  EXPECT_EQ(depth(), 0);
}

// Back from a large topic to a small one: the small one stands on the screen as it was.
TEST_F(HelpTest, SmallerTopicOnCleanBackground) {
  file("@topic 1 small S\nx\n@next big\n"
       "@topic 2 big B\n"
       "a line much wider than the small topic's box\n1\n2\n3\n4\n5\n6\n");
  pattern();
  std::string first;
  then([&] { first = snapshot(); });
  then_keys({K_PGDN});
  // Seven text lines and two frame rows make a 9-row box, centred at rows 9 to 17.
  then([] { EXPECT_TRUE(shows("B", 9)); });
  then_keys({K_PGUP});
  then([&] { EXPECT_EQ(snapshot(), first) << "the large box's frame is gone"; });
  then_keys({K_ESC});
  EXPECT_EQ(show_topic(1, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(steps_left(), 0);
}

TEST_F(HelpTest, FilesAndTopics) {
  std::string path = file(kTopics, false);
  EXPECT_EQ(show_topic(1, 0, 0, 0, 0, 0), HLP_NO_FILE);
  EXPECT_EQ(set_help_topic(1), HLP_NO_FILE);
  // The same path opened twice gives two separate files with consecutive ids. The last one opened
  // is current, and select_help returns the id it replaces.
  int a = open_help(path.c_str()), b = open_help(path.c_str());
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(select_help(a), b);
  EXPECT_EQ(select_help(99), HLP_NO_FILE);
  // A keyword is looked up among the links of the topic set by set_help_topic, so without one
  // there is nothing to search.
  EXPECT_EQ(show_keyword("One", 0, 0, 0, 0, 0), HLP_NO_TOPIC);
  EXPECT_EQ(set_help_topic(9), HLP_ABSENT);
  EXPECT_EQ(set_help_topic(1), 0);
  EXPECT_EQ(show_keyword("", 0, 0, 0, 0, 0), HLP_NO_WORD);
  EXPECT_EQ(show_keyword("Nothing", 0, 0, 0, 0, 0), HLP_NO_WORD);
  then([] { EXPECT_TRUE(shows("Three")); });
  then_keys({K_ESC});
  EXPECT_EQ(show_keyword("  Th ree", 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(close_help(a), 0);
  EXPECT_EQ(close_help(a), HLP_NO_FILE);
  EXPECT_EQ(close_help(b), 0);
  EXPECT_EQ(open_help("/nonexistent/QX.HLP"), HLP_OPEN_FAILED);
  // 200 bytes reach beyond the 134 that precede the index, so the file is refused for its magic
  // and not for being short.
  std::string bad = file_bytes(std::vector<uint8_t>(200, 'x'), false);
  EXPECT_EQ(open_help(bad.c_str()), HLP_BAD_MAGIC);
}

TEST(HelpWords, BlanksIgnoredFirstSixteenCount) {
  // Case and spelling count, blanks do not. The two long words agree in their first 16 letters, A
  // to P, and differ only after them. A word that is empty or all blanks matches nothing, not even
  // a blank link.
  struct Case {
    const char* link;
    const char* word;
    bool match;
  } cases[] = {
      {"MovePanel", "Move Panel", true},   {"Move Panel", "MovePanel", true},
      {"MovePanel", "movepanel", false},   {"QX.MNU", "QX.MNU", true},
      {"ABCDEFGHIJKLMNOPqrs", "ABCDEFGHIJKLMNOPxyz", true}, {"Colors", "Colours", false},
      {"x", "", false},                    {"  ", " ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(help_word_matches(c.link, c.word), c.match) << c.link;
}

TEST(HelpBox, AlwaysInsideTheScreen) {
  // A 0 edge is left to help_box, which centres the box or works back from the opposite edge:
  // bottom 20 with height 4 gives top 17, right 70 with width 20 gives left 51. A box too big for
  // the screen is cut to it; one placed at 24, 79 shrinks to 3 x 3 and moves back inside.
  struct Case {
    int h, w, t, l, b, r;
    HelpRect want;
  } cases[] = {
      {4, 20, 0, 0, 0, 0, {11, 31, 14, 50}},
      {4, 20, 3, 0, 0, 0, {3, 31, 6, 50}},
      {4, 20, 0, 0, 20, 70, {17, 51, 20, 70}},
      {0, 0, 0, 0, 0, 0, {12, 40, 14, 42}},   // a topic of no size still has a frame
      {255, 255, 0, 0, 0, 0, {1, 1, 25, 80}},
      {10, 10, 24, 79, 0, 0, {23, 78, 25, 80}},
  };
  for (const Case& c : cases) {
    HelpRect r = help_box(c.h, c.w, c.t, c.l, c.b, c.r, 25, 80);
    EXPECT_EQ(std::vector<int>({r.top, r.left, r.bottom, r.right}),
              std::vector<int>({c.want.top, c.want.left, c.want.bottom, c.want.right}))
        << c.h << "x" << c.w << " at " << c.t << "," << c.l;
  }
}
