#include "colour_dialogs.h"
#include "help_fixture.h"
#include "settings.h"
#include "help_view.h"

#include <functional>

namespace {

const char* kFile =
    "@topic 1 top Contents\n"
    "{MovePanel|move} {Colors|colors}\n"
    "@topic 2 move Moving\nx\n"
    "@topic 3 colors Colours\nx\n"
    "@topic 4 dialog Dialog\nx\n";
const char* kRussian =
    "@base 1000\n"
    "@topic 1 top Содержание\n"
    "{MovePanel|move}\n"
    "@topic 2 move Перемещение\nx\n";

bool shown(const char* text) {
  for (int r = 1; r <= screen_info.rows; ++r)
    if (hl_row(r).find(text) != std::string::npos) return true;
  return false;
}

// The key get_event hands on after the help was shown and closed.
uint16_t next_key() {
  EventRecord e{};
  get_event(&e, 0);
  return e.code;
}

int g_base = 0;

}  // namespace

TEST_F(HelpTest, F1ShowsTheTopicOfTheContext) {
  std::string path = file_bytes(compile_or_fail({{"en", kFile}, {"ru", kRussian}}), false);
  help_init(path.c_str(), 1);
  ASSERT_EQ(push_help_topic(0, nullptr, 1), 0);
  pattern();
  std::string before = snapshot();
  then_keys({K_F1});
  then([] { EXPECT_TRUE(shown("Contents")); });
  then_keys({K_F1});  // F1 inside the help does nothing
  then([] { EXPECT_TRUE(shown("Contents")); });
  then_keys({K_ESC, 0x1E61});
  EXPECT_EQ(next_key(), 'a');
  EXPECT_EQ(snapshot(), before);

  // A keyword is looked up among the links of the contents; the top entry counts.
  ASSERT_EQ(push_help_topic(0, "Move Panel", 0), 0);
  then_keys({K_F1});
  then([] { EXPECT_TRUE(shown("Moving")); });
  then_keys({K_ESC, 0x1E61});
  EXPECT_EQ(next_key(), 'a');
  pop_help_topic(0);
  // Shift+F1 has its own stack; an empty one leaves the key to the caller.
  then_keys({K_F1}, KB_LSHIFT);
  EXPECT_EQ(next_key(), EV_SHIFT + EV_F1);
  ASSERT_EQ(push_help_topic(1, nullptr, 4), 0);
  then_keys({K_F1}, KB_LSHIFT);
  then([] { EXPECT_TRUE(shown("Dialog")); });
  then_keys({K_ESC, 0x1E61});
  EXPECT_EQ(next_key(), 'a');
  // help_for is what a dialog's Help button runs.
  then([] { EXPECT_TRUE(shown("Contents")); });
  then_keys({K_ESC});
  help_for(0);
  EXPECT_EQ(steps_left(), 0);

  // The second language: its topics lie 1000 higher.
  g_base = 1000;
  help_set_topic_base([] { return g_base; });
  then([] { EXPECT_TRUE(shown("Содержание")); });
  then_keys({K_ESC});
  help_for(0);
  ASSERT_EQ(push_help_topic(0, "MovePanel", 0), 0);
  then([] { EXPECT_TRUE(shown("Перемещение")); });
  then_keys({K_ESC});
  help_for(0);
  help_set_topic_base(nullptr);
  EXPECT_EQ(steps_left(), 0);
}

TEST_F(HelpTest, MissingFileIsSilentAndNotRetried) {
  help_init("/nonexistent/QX.HLP", 1);
  ASSERT_EQ(push_help_topic(0, nullptr, 1), 0);
  pattern();
  std::string before = snapshot();
  then_keys({K_F1, K_F1, 0x1E61});
  EXPECT_EQ(next_key(), 'a') << "F1 is taken, nothing is shown";
  EXPECT_EQ(snapshot(), before);
}

TEST_F(HelpTest, TopicStacksAreBounded) {
  help_init("/nonexistent/QX.HLP", 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(push_help_topic(0, nullptr, i + 1), 0);
  EXPECT_EQ(push_help_topic(0, nullptr, 9), -1);
  EXPECT_EQ(push_help_topic(2, nullptr, 1), -1);
  std::string word(120, 'w');
  EXPECT_EQ(push_help_topic(1, word.c_str(), 0), 0);
  EXPECT_EQ(push_help_topic(1, word.c_str(), 0), 0);
  EXPECT_EQ(push_help_topic(1, "abcdefghijklm", 0), -1) << "the pool keeps three bytes free";
  pop_help_topic(1);
  EXPECT_EQ(push_help_topic(1, "abcdefghijklm", 0), 0);
  for (int i = 0; i < 12; ++i) pop_help_topic(0);  // popping an empty stack is harmless
  EXPECT_EQ(push_help_topic(0, nullptr, 1), 0);
}

// A damaged or hostile help file: the viewer shows what it can or reports the error, and always
// comes back with the screen as it was.
TEST_F(HelpTest, DamagedFiles) {
  const std::vector<uint8_t> good = compile_or_fail({{"t",
      "@topic 1 a Alpha\n{Beta|b} {Gamma|c}\n@next b\n@topic 2 b Beta\n{Alpha|a}\n@next c\n"
      "@topic 3 c Gamma\ntext\n"}});
  // The index starts at 134; entry k holds the offset of topic k + 1 and its number.
  auto record = [&](const std::vector<uint8_t>& f, int k) {
    return static_cast<size_t>(f[134 + k * 6] | (f[135 + k * 6] << 8));
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    int open_result;  // 0: opens
    int show_result;
  } cases[] = {
      {"huge count", [](auto& f) { f[122] = f[123] = 0xFF; }, HLP_READ_FAILED, 0},
      {"wrong magic", [](auto& f) { f[0] = 'h'; }, HLP_BAD_MAGIC, 0},
      {"cut in the header", [](auto& f) { f.resize(60); }, HLP_READ_FAILED, 0},
      {"cut in the index", [](auto& f) { f.resize(140); }, HLP_READ_FAILED, 0},
      {"offset past the end", [](auto& f) { f[137] = 0x7F; }, 0, HLP_READ_FAILED},
      {"offset 0: topic absent", [](auto& f) { f[134] = f[135] = 0; }, 0, HLP_ABSENT},
      {"record size huge", [&](auto& f) { f[record(f, 0) + 4] = f[record(f, 0) + 5] = 0xFF; }, 0, 0},
      {"record size tiny", [&](auto& f) { f[record(f, 0) + 4] = 3, f[record(f, 0) + 5] = 0; }, 0,
       HLP_READ_FAILED},
      {"no end byte", [&](auto& f) { f.resize(record(f, 2) + 24); }, 0, 0},
      {"title without end", [&](auto& f) { f.resize(record(f, 2) + 17); }, 0, 0},
      {"next page loops", [&](auto& f) { f[record(f, 1) + 6] = f[record(f, 0) + 6]; }, 0, 0},
      {"link to an absent topic", [&](auto& f) { f[record(f, 0) + 26] = 0x99; }, 0, 0},
      {"link count huge", [&](auto& f) { f[record(f, 0) + 8] = f[record(f, 0) + 9] = 0xFF; }, 0, 0},
      {"size 0 and 255", [&](auto& f) { f[record(f, 0) + 10] = 0, f[record(f, 0) + 11] = 255; }, 0, 0},
      {"own attributes, odd frame", [&](auto& f) {
         // The record's attribute byte becomes a block: frame style 15, flags all set.
         f[record(f, 2) + 14] = 0;
         f[record(f, 2) + 15] = 0xFF;
       }, 0, 0},
      {"index unsorted", [](auto& f) { std::swap(f[138], f[144]); }, 0, HLP_ABSENT},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    std::string path = file_bytes(bytes, false);
    int id = open_help(path.c_str());
    if (c.open_result) {
      EXPECT_EQ(id, c.open_result) << c.what;
      continue;
    }
    ASSERT_GE(id, 1) << c.what;
    pattern();
    std::string before = snapshot();
    for (int topic : {1, 2, 3}) {
      then_keys({K_DOWN, K_RIGHT, K_ENTER, K_PGDN, K_PGDN, K_PGDN, K_PGUP, K_ENTER, K_ESC, K_ESC});
      then_keys({K_ESC}, KB_CTRL);
      int r = show_topic(topic, 0, 0, 0, 0, 0);
      if (topic == 1) {
        EXPECT_EQ(r, c.show_result) << c.what;
      }
      EXPECT_EQ(snapshot(), before) << c.what << " topic " << topic;
      EXPECT_EQ(box_current(), box_base()) << c.what;
      EventRecord e{};
      while (steps_left()) get_event(&e, EM_NO_CONTEXT);
    }
    set_help_topic(1);
    show_keyword("nothing", 0, 0, 0, 0, 0);  // walks the next pages, loop or not
    close_help(id);
  }
}

// The shipped help from a dialog: F1 on a control of the Configuration dialog shows its topic,
// in the language of the messages.
TEST_F(HelpTest, F1InTheConfigurationDialog) {
  std::string path = file_bytes(compile_or_fail({{"qx_en.txt", read_source("shell/help/qx_en.txt")},
                                                 {"qx_ru.txt", read_source("shell/help/qx_ru.txt")}}),
                                false);
  settings = SettingsBlock{};
  setup_defaults();
  help_init(path.c_str(), 1);
  ASSERT_EQ(push_help_topic(0, nullptr, 1), 0);
  ui_hooks.push_help_topic = push_help_topic;
  ui_hooks.pop_help_topic = pop_help_topic;
  ui_hooks.help_for = help_for;
  then_keys({K_TAB, K_F1});
  then([] { EXPECT_TRUE(shown("Ctrl-C opens the Configuration dialog")); });
  then_keys({K_ESC});
  then([] { EXPECT_TRUE(shown("Configuration")); EXPECT_FALSE(shown("Ctrl-C opens")); });
  then_keys({K_ESC});
  EXPECT_EQ(configure(), -1);
  EXPECT_EQ(steps_left(), 0);
}
