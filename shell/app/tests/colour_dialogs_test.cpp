// The configuration and colour dialogs through their keys: what they change on screen at once
// and where it lands in QX.INI after Shift-F9.
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "colour_dialogs.h"
#include "input.h"
#include "panel_fixture.h"
#include "shell_events.h"
#include "shell_loop.h"

namespace {

// Left Shift held with an arrow key changes a colour in the two colour dialogs; the same arrows
// without it move to another area or entry.
constexpr uint16_t kShift = KB_LSHIFT;

// QX.INI holds the raw bytes of the structs: SettingsBlock starts at byte 20 and the Panel records
// follow it directly. A changed struct layout therefore moves both the file's bytes and the
// offsets used here.
constexpr size_t kBlock = 20, kPanels = 20 + sizeof(SettingsBlock);
// Slots count from 0 while panel() counts from 1: the colours of panel(1) are looked up in slot 0.
// Slot 4 with field 0 is the end of four records and serves as the least size of the file.
constexpr size_t panel_at_file(int slot, size_t field) { return kPanels + slot * sizeof(Panel) + field; }
constexpr size_t kWindow = offsetof(Panel, window);

// The dialogs wait for keys, so a test queues its script first, ending with a key that closes the
// dialog, and only then opens it. Lambdas given to then() run at their place in the script, while
// the dialog is still on screen.
class ColourTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    std::snprintf(settings.home_dir, sizeof settings.home_dir, "%s/", root.c_str());
    settings.options &= ~OPT_AUTO_SAVE;
  }
  // The cursor of panel(1) goes to its first entry so that the cursor bar lies two rows below the
  // window's top, where the panel colour test samples it.
  void scheme(uint8_t s) {
    settings.colour_scheme = s;
    apply_colour_scheme();
    draw_all();
    panel_set_current(panel(1), 0);
    draw_all();
  }
  // Shift-F9 answered Yes, then QX.INI as bytes.
  std::vector<uint8_t> saved() {
    then_key(K_ENTER);
    act_key(EV_SHIFT + EV_F9);
    std::ifstream in(root + "/QX.INI", std::ios::binary);
    // A file that can't be opened gives an empty vector, so callers check the size before they
    // index it.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // One shift value applies to the whole list, so steps that move and steps that change a colour
  // need separate calls.
  void keys(std::initializer_list<uint16_t> words, uint16_t shift = 0) {
    for (uint16_t w : words) then_key(w, shift);
  }
};

const uint8_t kSchemes[] = {SCHEME_COLOR, SCHEME_BLACK_WHITE, SCHEME_LAPTOP};

}  // namespace

TEST_F(ColourTest, PanelColoursLandInTheirBytes) {
  file("a.txt");
  file("b.txt");
  for (uint8_t s : kSchemes) {
    scheme(s);
    Panel& p = panel(1);
    const Panel before = p;
    const WindowSpec& w = p.window;
    // From the top-left corner (the frame): down to the header row, the cursor bar, the interior.
    keys({K_RIGHT}, kShift);  // border foreground + 1
    keys({K_DOWN, K_RIGHT});
    keys({K_RIGHT}, kShift);  // selected items + 1
    then([&] { EXPECT_EQ(hl_row(25), "Selected items colors") << int(s); });
    keys({K_DOWN});
    keys({K_RIGHT}, kShift);  // the cursor bar + 1
    keys({K_DOWN});
    then([&] { EXPECT_EQ(hl_row(25), "Window colors"); });
    keys({K_RIGHT}, kShift);  // window + 1
    uint8_t shown_body = 0, shown_bar = 0;
    then([&] {
      shown_body = hl_attr(w.top + 5, w.left + 5);
      shown_bar = hl_attr(w.top + 2, w.left + 3);
    });
    keys({K_ESC});
    act_key(EV_CTRL + EV_F10);
    // Foregrounds run from 0 to 15 and wrap: 7 becomes 8, and 15 becomes 16 & 15 = 0.
    const uint8_t fg = (before.window.body_fg + 1) & 15, bar = (before.current_fg + 1) & 15;
    EXPECT_EQ(shown_body, make_attr(before.window.body_bg, fg)) << "recoloured at once";
    EXPECT_EQ(shown_bar, make_attr(before.current_bg, bar));
    EXPECT_EQ(p.window.body_fg, fg);
    EXPECT_EQ(p.current_fg, bar);
    EXPECT_EQ(p.marked_fg, (before.marked_fg + 1) & 15);
    EXPECT_EQ(p.window.frame_fg, (before.window.frame_fg + 1) & 15);
    EXPECT_TRUE(p.flags & PF_REDRAW);

    std::vector<uint8_t> ini = saved();
    ASSERT_GE(ini.size(), panel_at_file(4, 0)) << int(s);
    struct Byte {
      const char* what;
      size_t at;
      uint8_t want;
    } bytes[] = {
        {"body fg", panel_at_file(0, kWindow + offsetof(WindowSpec, body_fg)), fg},
        {"body bg", panel_at_file(0, kWindow + offsetof(WindowSpec, body_bg)), before.window.body_bg},
        {"frame fg", panel_at_file(0, kWindow + offsetof(WindowSpec, frame_fg)),
         static_cast<uint8_t>((before.window.frame_fg + 1) & 15)},
        {"marked fg", panel_at_file(0, offsetof(Panel, marked_fg)),
         static_cast<uint8_t>((before.marked_fg + 1) & 15)},
        {"cursor fg", panel_at_file(0, offsetof(Panel, current_fg)), bar},
        {"cursor bg", panel_at_file(0, offsetof(Panel, current_bg)), before.current_bg},
        {"scheme", kBlock + offsetof(SettingsBlock, colour_scheme), s},
    };
    for (const Byte& b : bytes) EXPECT_EQ(ini[b.at], b.want) << b.what << ", scheme " << int(s);
  }
}

TEST_F(ColourTest, GlobalColoursKeepOnlyTheForeground) {
  for (uint8_t s : kSchemes) {
    scheme(s);
    uint8_t before[GC_COUNT];
    std::memcpy(before, settings.global_colours, sizeof before);
    // On the 25 by 80 screen this gives top 2 and left 20, so the bar is sampled at row 6, column
    // 25.
    const int top = 25 / 2 - 10, left = 80 / 2 - 20;
    // Row i + 1 holds entry i; its sample bar is columns 2-11.
    keys({K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT,
          K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT});
    then([] { EXPECT_EQ(hl_row(25), "Title..."); });
    keys({K_DOWN, K_DOWN, K_DOWN, K_DOWN});
    keys({K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_LEFT});
    then([] { EXPECT_EQ(hl_row(25), "Standard error   background"); });
    keys({K_RIGHT, K_UP}, kShift);
    uint8_t bar = 0;
    then([&] { bar = hl_attr(top + 4, left + 5); });
    keys({K_ESC});
    global_colours();
    // The sample is expected to show background 1 after Shift-Up, yet only the foreground raised
    // by Shift-Right reaches the stored entry, as the loop below checks.
    EXPECT_EQ(bar, make_attr(1, (before[GC_ERROR_BG] + 1) & 15)) << "the bar shows the change";
    for (int i = 0; i < GC_COUNT; ++i)
      EXPECT_EQ(settings.global_colours[i], i == GC_ERROR_BG ? (before[i] + 1) & 15 : before[i])
          << "entry " << i << ", scheme " << int(s);
    std::vector<uint8_t> ini = saved();
    ASSERT_GE(ini.size(), kPanels);
    for (int i = 0; i < GC_COUNT; ++i)
      EXPECT_EQ(ini[kBlock + offsetof(SettingsBlock, global_colours) + i], settings.global_colours[i]);
  }
}

TEST_F(ColourTest, ConfigurationDialog) {
  scheme(SCHEME_COLOR);
  const SettingsBlock before = settings;
  keys({K_DOWN, K_TAB, K_TAB, K_TAB, K_DOWN, K_ESC});
  EXPECT_EQ(configure(), -1);
  // An empty script shows that the cancelled dialog took every queued key, so none is left over
  // for the next one.
  EXPECT_TRUE(script.empty());
  EXPECT_EQ(settings.options, before.options);
  EXPECT_EQ(settings.blank_delay, before.blank_delay);
  EXPECT_EQ(settings.colour_scheme, before.colour_scheme);

  // LapTop, " Off", and "Show hidden files" switched off.
  keys({K_DOWN, K_TAB});
  keys({0x3920});  // Space: "Show hidden files" (on by default) goes off
  keys({K_TAB, K_TAB, K_DOWN});
  keys({K_ENTER}, KB_CTRL);  // accepts the form from any control
  EXPECT_EQ(configure(), 0);
  EXPECT_EQ(settings.colour_scheme, SCHEME_LAPTOP);
  EXPECT_EQ(settings.blank_delay, 0);
  // XOR leaves the bits that differ, so this also fails if any option besides the hidden-files one
  // changed.
  EXPECT_EQ(settings.options ^ before.options, OPT_SHOW_HIDDEN);
  EXPECT_TRUE(settings.state & ST_REDRAW_ALL);
  // The dialog must already have applied the LapTop colours: applying them again leaves the record
  // byte for byte the same.
  Panel probe = panel(1);
  settings.colour_scheme = SCHEME_LAPTOP;
  apply_colour_scheme();
  EXPECT_EQ(std::memcmp(&probe, &panel(1), sizeof probe), 0) << "the LapTop colours";

  std::vector<uint8_t> ini = saved();
  ASSERT_GE(ini.size(), kPanels);
  EXPECT_EQ(ini[kBlock + offsetof(SettingsBlock, colour_scheme)], SCHEME_LAPTOP);
  EXPECT_EQ(ini[kBlock + offsetof(SettingsBlock, blank_delay)], 0);
  uint32_t options;
  std::memcpy(&options, &ini[kBlock + offsetof(SettingsBlock, options)], 4);
  EXPECT_FALSE(options & OPT_SHOW_HIDDEN);
}
