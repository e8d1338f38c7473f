// The commands on the headless machine: a started toolkit, default settings with the active
// panel at a path of the test's choice, and a script of input steps run whenever the code waits.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>

#include "commands.h"
#include "headless.h"
#include "pc.h"
#include "screen.h"
#include "settings.h"

enum : uint16_t { K_ENTER = 0x1C0D, K_ESC = 0x011B, K_DOWN = 0x50E0, K_SPACE = 0x3920 };

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_done(-2);
    headless_start(25, 50);
    ASSERT_EQ(ui_init(0, 0, -2), 0);
    setup_defaults();
    settings.state = 0;
    set_path("C:\\");
    command_hooks = CommandHooks{};
    hl_on_idle([this] {
      if (steps_.empty()) {
        hl_close_input();
        return;
      }
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step();
    });
  }
  void TearDown() override {
    hl_on_idle(nullptr);
    command_hooks = CommandHooks{};
    ui_done(-2);
    headless_stop();
  }
  static void set_path(const char* path) {
    std::snprintf(active_panel()->path, sizeof active_panel()->path, "%s", path);
  }
  // The command line's text, cursor and scroll offset.
  static void set_line(const std::string& text, int cursor, int scroll = 0) {
    std::memset(settings.command_line, 0, sizeof settings.command_line);
    std::memcpy(settings.command_line, text.data(), std::min<size_t>(text.size(), 127));
    settings.cmd_cursor = static_cast<uint16_t>(cursor);
    settings.cmd_scroll = static_cast<uint16_t>(scroll);
  }
  static std::string line() { return std::string(settings.command_line, strnlen(settings.command_line, 128)); }
  static int cursor() { return settings.cmd_cursor; }
  static std::string history(int slot) {
    return std::string(settings.history[slot], strnlen(settings.history[slot], 128));
  }
  // Runs when the code next waits for input; with no step left the input closes.
  void then(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void then_key(uint16_t word) {
    then([word] { hl_key(word); });
  }

 private:
  std::deque<std::function<void()>> steps_;
};
