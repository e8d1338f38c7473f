// The modal loop: the widget's state shown around every read, presses and keys to their
// handlers, the first answer other than MODAL_GO_ON ending it.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "modal.h"
#include "ui_fixture.h"

namespace {

constexpr uint16_t kEsc = 0x011B;

TEST_F(UiTest, ModalLoopRoutesEventsAndEndsOnTheFirstAnswer) {
  std::string trace;
  // Each piece of input comes when the loop waits: the keyboard is read before the mouse.
  std::deque<std::function<void()>> input = {
      [] { hl_type("ab"); }, [] { hl_click(5, 7, 1); }, [] { hl_key(kEsc); },
      [] { hl_type("c"); }};  // never read: Esc ended the loop
  hl_on_idle([&] {
    if (input.empty()) return hl_close_input();
    input.front()();
    input.pop_front();
  });
  Modal m;
  m.show = [&] { trace += '['; };
  m.hide = [&] { trace += ']'; };
  m.mouse = [&](int got, EventRecord& ev) {
    trace += "press" + std::to_string(got == EV_PRESS) + "@" + std::to_string(ev.row()) + "," +
             std::to_string(ev.column()) + "/" + std::to_string(ev.code);
    return MODAL_GO_ON;
  };
  m.key = [&](EventRecord& ev) {
    if (ev.code == EV_ESC) return 7;
    trace += static_cast<char>(ev.code);
    return MODAL_GO_ON;
  };
  EventRecord ev{};
  EXPECT_EQ(run_modal(m, ev), 7);
  EXPECT_EQ(trace, "[]a[]b[]press1@5,7/1[]");
  EXPECT_EQ(ev.code, EV_ESC) << "the last event read stays for the caller";
  hl_on_idle(nullptr);
}

}  // namespace
