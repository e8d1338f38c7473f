// The commands on the headless machine: the toolkit's widget fixture (a started toolkit and a
// script of input steps run whenever the code waits), with default settings and the active
// panel at a path of the test's choice.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "settings.h"
#include "widget_fixture.h"

class CommandsTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    setup_defaults();
    settings.state = 0;
    set_path("C:\\");
    command_hooks = CommandHooks{};
  }
  void TearDown() override {
    command_hooks = CommandHooks{};
    WidgetTest::TearDown();
  }
  static void set_path(const char* path) {
    std::snprintf(active_panel()->path, sizeof active_panel()->path, "%s", path);
  }
  // The command line's text, cursor and scroll offset.
  static void set_line(const std::string& text, int cursor, int scroll = 0) {
    std::memset(settings.command_line, 0, sizeof settings.command_line);
    std::memcpy(settings.command_line, text.data(), std::min<size_t>(text.size(), CMD_MAX));
    settings.cmd_cursor = static_cast<uint16_t>(cursor);
    settings.cmd_scroll = static_cast<uint16_t>(scroll);
  }
  static std::string line() {
    return std::string(settings.command_line, strnlen(settings.command_line, LINE_BYTES));
  }
  static int cursor() { return settings.cmd_cursor; }
  static std::string history(int slot) {
    return std::string(settings.history[slot], strnlen(settings.history[slot], LINE_BYTES));
  }
};
