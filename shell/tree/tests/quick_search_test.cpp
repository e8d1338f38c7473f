// Quick search on a drawn panel, in the brief and the full view: each row types one key and
// says where the cursor stands and what the box shows.
#include <string>
#include <vector>

#include "input.h"
#include "panel_fixture.h"
#include "quick.h"

namespace {

constexpr uint16_t kAltR = 0x1300, kAltDot = 0x3400, kBsp = 0x0E08, kPlus = 0x0D2B;

struct Step {
  uint16_t word, shift;
  const char* current;  // the entry under the cursor afterwards
  const char* text;     // the box's text afterwards
};

class QuickSearchTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    dir("REPORTS");
    for (const char* f : {"readme.txt", "run.bat", "rust.rs", "zeta.c"}) file(f);
  }
  std::string current() {
    const Panel& p = panel(1);
    return panel_files(p)[panel_current(p)].name;
  }
  // The box's text field: 12 columns at the box's tenth interior column.
  std::string box_text() {
    const Panel& p = panel(1);
    std::string t = hl_text(p.window.bottom + 1, p.window.left + 19, QUICK_SEARCH_MAX);
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
  // Runs a search begun by the first step's key; each later step is typed once the previous
  // one was checked.
  void run(const std::vector<Step>& steps, uint16_t start) {
    for (size_t i = 1; i <= steps.size(); ++i)
      then([this, &steps, i] {
        const Step& done = steps[i - 1];
        EXPECT_EQ(current(), done.current) << "after step " << i - 1;
        EXPECT_EQ(box_text(), done.text) << "after step " << i - 1;
        EXPECT_EQ(hl_text(panel(1).window.bottom + 1, panel(1).window.left + 11, 7), "Search:");
        if (i < steps.size()) hl_key(steps[i].word, steps[i].shift);
        else hl_key(K_ESC);
      });
    quick_search(start);
  }
};

class QuickSearchViews : public QuickSearchTest, public ::testing::WithParamInterface<int> {};

TEST_P(QuickSearchViews, LettersBackspaceAndTheNextMatch) {
  panel(1).view_mode = static_cast<uint8_t>(GetParam());
  draw_all();
  panel_set_current(panel(1), find(panel(1), "zeta.c"));
  const std::vector<Step> steps = {
      {kAltR, KB_ALT, "REPORTS", "r"},           // from the cursor round to the top
      {0x1675, 0, "run.bat", "ru"},              // 'u' without Alt
      {0x1F00, KB_ALT, "rust.rs", "rus"},        // Alt-S
      {0x2D78, 0, "rust.rs", "rus"},             // 'x' matches nothing: refused
      {kBsp, 0, "rust.rs", "ru"},                // one character less, the cursor stays
      {K_CTRL_ENTER, KB_CTRL, "run.bat", "ru"},  // the next "ru", round the end
      {K_CTRL_ENTER, KB_CTRL, "rust.rs", "ru"},
  };
  run(steps, EV_ALT + 'R');
  EXPECT_EQ(current(), "rust.rs");
  // Esc ends the search and does nothing else: no key is left, the box is gone.
  EventRecord ev{};
  EXPECT_EQ(get_event(&ev, EM_POLL), EV_NONE);
  EXPECT_EQ(hl_text(panel(1).window.bottom + 1, panel(1).window.left + 11, 7).find("Search"),
            std::string::npos);
  EXPECT_TRUE(settings.options & OPT_KEEP_CURSOR);
}
INSTANTIATE_TEST_SUITE_P(BriefAndFull, QuickSearchViews, ::testing::Values(VIEW_BRIEF, VIEW_FULL));

TEST_F(QuickSearchTest, AKeyThatIsNoNameCharacterEndsTheSearchAndStaysForTheMainLoop) {
  draw_all();
  then_key(kPlus);
  quick_search(EV_ALT + 'z');
  EXPECT_EQ(current(), "zeta.c");
  EventRecord ev{};
  ASSERT_EQ(get_event(&ev, EM_POLL), EV_KEY);
  EXPECT_EQ(ev.code, '+');
}

TEST_F(QuickSearchTest, ADotFindsTheParentAndAFarMatchScrollsItToTheMiddle) {
  dir("REPORTS/SUB");
  for (int i = 0; i < 80; ++i) file("REPORTS/f" + std::to_string(100 + i) + ".txt");
  file("REPORTS/last.txt");
  std::snprintf(panel(1).path, sizeof panel(1).path, "C:\\REPORTS");
  panel(1).view_mode = VIEW_FULL;
  draw_all();
  panel_set_current(panel(1), find(panel(1), "f150.txt"));
  then_key(K_ESC);
  quick_search(EV_ALT + '.');
  EXPECT_EQ(current(), "..");
  EXPECT_EQ(panel_first_shown(panel(1)), 0);

  const int page = panel(1).visible_count, target = find(panel(1), "last.txt");
  ASSERT_GT(target, page);
  then_key(0x2100 + 'a', 0);  // 'a' after "l"
  then_key(K_ESC);
  quick_search(EV_ALT + 'L');
  EXPECT_EQ(current(), "last.txt");
  EXPECT_EQ(panel_first_shown(panel(1)), target - page / 2);
  // The list was drawn again around it.
  const int row = panel(1).window.top + 2 + page / 2;
  EXPECT_NE(hl_row(row).find("last"), std::string::npos) << hl_row(row);
}

// A wide full view matches the host names it shows, by characters and in either case: a
// first letter the code page lacks (typed with Alt, the terminal sending it as itself), then
// Cyrillic and CJK letters.
TEST_F(QuickSearchTest, AWidePanelMatchesTheHostNamesItShows) {
  for (const char* f : {"éclair recipe.txt", "Ёлка.txt", "ёжик.txt", "日本語.txt"}) file(f);
  Panel& p = panel(1);
  p.view_mode = VIEW_FULL;
  panel_switch(panel(2));
  p.window.right = 70;
  p.flags |= PF_USER_POSITIONED;
  draw_all();
  ASSERT_TRUE(panel_shows_host_names(p));
  auto shown = [&] { return panel_shown_name(p, panel_current(p)); };
  std::vector<std::string> seen;
  then([&] {
    seen.push_back(shown());
    hl_type_char(U'c');
  });
  then([&] {
    seen.push_back(shown());
    hl_key(K_ESC);
  });
  quick_search(0, U'É');
  then([&] { hl_type_char(U'Л'); });
  then([&] {
    seen.push_back(shown());
    hl_key(kBsp);
  });
  then([&] { hl_type_char(U'ж'); });
  then([&] {
    seen.push_back(shown());
    hl_key(K_ESC);
  });
  quick_search(EV_ALT + '`', U'ё');
  then([&] {
    seen.push_back(shown());
    hl_key(K_ESC);
  });
  quick_search(0, U'日');
  EXPECT_EQ(seen, (std::vector<std::string>{"éclair recipe.txt", "éclair recipe.txt", "Ёлка.txt",
                                            "ёжик.txt", "日本語.txt"}));
}

TEST_F(QuickSearchTest, NothingHappensWithoutAFileList) {
  panel(1).view_mode = VIEW_INFO;
  draw_all();
  then_key(K_ESC);
  quick_search(EV_ALT + 'R');
  ASSERT_EQ(script.size(), 1u);  // no key was read
  script.clear();
}

}  // namespace
