// Editing the shell's own files: Local edits a new QX.MNU in the active panel's directory, Main
// the one of the home directory; the alarm editor is started with the switches of the colour
// scheme and the language.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands.h"
#include "config_edit.h"
#include "messages.h"
#include "panel_fixture.h"
#include "panel_wiring.h"

namespace {

std::vector<std::vector<std::string>> g_runs;
std::vector<std::string> g_programs;

class ConfigEdit : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    install_panel_wiring();
    g_runs.clear();
    g_programs.clear();
    command_hooks.start_program = [](std::string_view path, std::span<const std::string> args) {
      g_programs.emplace_back(path);
      g_runs.emplace_back(args.begin(), args.end());
      return 0;
    };
    draw_all();
  }
  void TearDown() override {
    unsetenv("OMBVAR");
    PanelTest::TearDown();
  }
};

TEST_F(ConfigEdit, LocalAndMainNameTheirFiles) {
  dir("home");
  std::snprintf(settings.home_dir, sizeof settings.home_dir, "C:\\HOME\\");
  struct Case {
    bool local;  // the second button, else the first
    const char* file;
  } cases[] = {{true, "C:\\QX.MNU"}, {false, "C:\\HOME\\QX.MNU"}};
  for (const Case& c : cases) {
    std::string title;
    if (c.local) then_key(0x4DE0);  // Right
    then_key(K_ENTER);
    then([&] {
      title = hl_row(1);
      hl_key(0x4400);  // F10
    });
    edit_config_file(CONFIG_MENU);
    EXPECT_NE(title.find(c.file), std::string::npos) << title;
  }
}

TEST_F(ConfigEdit, TheAlarmEditorGetsTheSwitchesOfSchemeAndLanguage) {
  dir("omb");
  file("omb/ombrix.exe");
  setenv("OMBVAR", host("omb").c_str(), 1);
  struct Case {
    uint8_t scheme;
    bool russian;
    std::vector<std::string> want;
  } cases[] = {{SCHEME_COLOR, false, {}},
               {SCHEME_LAPTOP, true, {"/BW", "/R"}},
               {SCHEME_BLACK_WHITE, false, {"/BW"}}};
  for (const Case& c : cases) {
    g_runs.clear();
    settings.colour_scheme = c.scheme;
    if (c.russian) settings.options |= OPT_RUSSIAN;
    else settings.options &= ~OPT_RUSSIAN;
    edit_alarm_file();
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_programs[0], "C:\\OMB\\OMBRIX.EXE");
    EXPECT_EQ(g_runs[0], c.want);
  }
}

}  // namespace

// Every control of the editor choice is on screen before any key, each on a row of its own:
// the label, both choices, the command with its text, and the buttons.
TEST_F(ConfigEdit, TheEditorDialogShowsEveryControlAtOnce) {
  std::snprintf(settings.external_editor, sizeof settings.external_editor, "vi !.!");
  std::vector<std::string> rows;
  then([&] {
    for (int r = 1; r <= screen_info.rows; ++r) rows.push_back(hl_row(r));
    hl_key(K_ESC);
  });
  choose_editor();
  const char* wanted[] = {message_text(MSG_SELECT_WHICH_EDITOR), message_text(MSG_BUILT_IN),
                          message_text(MSG_EXTERNAL), "vi !.!", "< Ok >"};
  std::vector<size_t> at;
  for (const char* text : wanted) {
    std::string t(text);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    size_t row = 0;
    while (row < rows.size() && rows[row].find(t) == std::string::npos) ++row;
    ASSERT_LT(row, rows.size()) << "not on screen: " << t;
    if (!at.empty()) {
      EXPECT_GT(row, at.back()) << t << " shares a row or is above the one before";
    }
    at.push_back(row);
  }
}
