// The toolkit's widgets on the headless machine: a script of input steps, each run when the
// widget waits for input, so a step can look at the screen before it answers.
#pragma once
#include <deque>
#include <functional>
#include <string>

#include "msg_box.h"
#include "ui_fixture.h"
#include "pc_keys.h"
#include "ui_hooks.h"


class WidgetTest : public UiTest {
 public:
  // A single-framed box in white on blue, frame yellow on blue.
  static WindowSpec frame(int top, int left, int bottom, int right) {
    return box(top, left, bottom, right);
  }

 protected:
  void SetUp() override {
    UiTest::SetUp();
    reset();
  }
  void TearDown() override {
    hl_on_idle(nullptr);
    ui_hooks = UiHooks{};
    UiTest::TearDown();
  }
  // Restarts on a screen of `rows` rows.
  void restart(int rows) {
    start(rows);
    reset();
  }
  // Runs when the widget next waits; when no step is left, the input closes (every wait then
  // sees Esc), so a test that expects too little input still ends.
  void then(std::function<void()> step) { steps_.push_back(std::move(step)); }
  // One step per key word.
  void then_keys(std::initializer_list<uint16_t> words, uint16_t shift = 0) {
    for (uint16_t w : words) then([w, shift] { hl_key(w, shift); });
  }
  void then_click(int row, int col, int button = 0) {
    then([=] { hl_click(row, col, button); });
  }
  int steps_left() const { return static_cast<int>(steps_.size()); }
  // Forgets the steps a widget that ended early did not use.
  void drop_steps() { steps_.clear(); }

 private:
  void reset() {
    msg_box_init();
    ui_hooks = UiHooks{};
    steps_.clear();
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
  std::deque<std::function<void()>> steps_;
};

// The characters and attributes of a screen rectangle, row by row, for cell-by-cell checks.
struct Cells {
  std::string chars, attrs;
};
inline Cells cells(int top, int left, int bottom, int right) {
  Cells c;
  for (int r = top; r <= bottom; ++r)
    for (int col = left; col <= right; ++col) {
      c.chars += static_cast<char>(hl_char(r, col));
      c.attrs += static_cast<char>(hl_attr(r, col));
    }
  return c;
}
