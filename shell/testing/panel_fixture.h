// The panels on the headless machine: a temporary directory mapped as drive C, default
// settings, and helpers to fill the directory and read the screen.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "headless.h"
#include "host_tree.h"
#include "panels.h"
#include "pc_keys.h"
#include "pc.h"
#include "screen.h"
#include "settings.h"
#include "hooks.h"
#include "screen_draw.h"


class PanelTest : public ::testing::Test {
 protected:
  std::string root;

  void SetUp() override {
    root = host_temp_dir("qxpanels");
    start(25);
  }
  void TearDown() override {
    qx_freeallfiles(1);
    hl_on_idle(nullptr);
    ui_done(-2);
    headless_stop();
    panel_hooks = PanelHooks{};
    panels_clear_views();
    panels_set_user_screen(nullptr);
    host_remove_tree(root);
  }

  // A started shell on a screen of `rows` rows, with default settings and an empty script.
  void start(int rows, std::string_view drives = "") {
    ui_done(-2);
    headless_start(rows, 50);
    ASSERT_EQ(ui_init(0, 0, -2), 0);
    install_shell_hooks();
    std::string spec = "C=" + root;
    if (!drives.empty()) spec += ";" + std::string(drives);
    dos_init_drives(spec, "", root);
    qx_freeallfiles(1);
    panel_hooks = PanelHooks{};
    panel_forget_passed_over();
    panels_clear_views();
    keybar_set = KEYS_PLAIN;
    panel_country = {0, ',', '.', '/', ':', true};
    for (auto& l : volume_labels) l[0] = 0;
    for (auto& b : boot_facts) b = BootFacts{};
    memory_facts = MemoryFacts{};
    settings = SettingsBlock{};
    setup_defaults();
    settings.options &= ~OPT_SHOW_ABOUT;
    settings.screen_rows = static_cast<uint16_t>(rows);
    script.clear();
    hl_on_idle([this] {
      if (script.empty()) {
        hl_close_input();
        return;
      }
      auto step = std::move(script.front());
      script.pop_front();
      step();
    });
  }

  // Host files and directories below the drive's root.
  std::string host(std::string_view rel) const { return root + "/" + std::string(rel); }
  void file(std::string_view rel, size_t size = 0) const {
    ASSERT_TRUE(host_sized_file(host(rel), size)) << rel;
  }
  void dir(std::string_view rel) const { host_make_dir(host(rel)); }

  // A full redraw with re-reading, as at the start of a pass.
  static void draw_all() {
    settings.state |= ST_REDRAW_ALL | ST_REREAD | ST_REDRAW_KEYBAR;
    qx_drawall();
  }
  static Panel& panel(int n) { return *panel_n(n); }
  // The names of a panel's entries in table order, separated by spaces.
  static std::string names(const Panel& p) {
    std::string s;
    for (int i = 0; i < panel_file_count(p); ++i) {
      if (i) s += ' ';
      s += panel_files(p)[i].name;
    }
    return s;
  }
  static int find(const Panel& p, std::string_view name) {
    for (int i = 0; i < panel_file_count(p); ++i)
      if (name == panel_files(p)[i].name) return i;
    return -1;
  }
  // Whether any row of the screen shows the text.
  static bool on_screen(const std::string& text) {
    for (int r = 1; r <= screen_info.rows; ++r)
      if (hl_row(r).find(text) != std::string::npos) return true;
    return false;
  }
  // The input the program gets when it next waits, one step at a time.
  void then(std::function<void()> step) { script.push_back(std::move(step)); }
  void then_key(uint16_t word, uint16_t shift = 0) {
    then([=] { hl_key(word, shift); });
  }

  std::deque<std::function<void()>> script;
};
