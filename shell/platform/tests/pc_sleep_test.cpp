// How long an empty wait for a key waits: a short poll, or a sleep until the earliest due time.
#include <gtest/gtest.h>

#include <vector>

#include "pc_machine.h"

namespace {

class WaitRecorder final : public PcBackend {
 public:
  std::vector<int> waits;
  uint64_t clock = 100'000;
  void pump(int wait_ms) override { waits.push_back(wait_ms); }
  void present() override {}
  uint64_t now_ms() override { return clock; }
  void sleep_ms(unsigned ms) override { clock += ms; }
  void tone(unsigned) override {}
  void display_size(int& rows, int& cols) override {
    rows = 25;
    cols = 80;
  }
};

struct PcSleepTest : ::testing::Test {
  WaitRecorder rec;
  void SetUp() override { pc_install(&rec); }
  void TearDown() override { pc_install(nullptr); }
  int wait_once() {
    rec.waits.clear();
    pc_key_waiting();
    return rec.waits.empty() ? -2 : rec.waits.back();
  }
};

TEST_F(PcSleepTest, AnAllowedSleepLastsUntilTheEarliestDueTime) {
  pc_allow_sleep();
  EXPECT_EQ(wait_once(), -1) << "nothing due: until input";
  pc_wake_by(rec.clock + 900);
  pc_wake_by(rec.clock + 250);
  pc_wake_by(rec.clock + 600);
  pc_allow_sleep();
  EXPECT_EQ(wait_once(), 250);
  pc_wake_by(rec.clock - 5);
  pc_allow_sleep();
  EXPECT_EQ(wait_once(), 0) << "a time already past wakes at once";
}

TEST_F(PcSleepTest, WithoutLeaveAWaitStaysAShortPollAndTheLeaveIsUsedOnce) {
  const int poll = wait_once();
  EXPECT_GT(poll, 0);
  EXPECT_LE(poll, 40);
  pc_allow_sleep();
  EXPECT_EQ(wait_once(), -1);
  EXPECT_EQ(wait_once(), poll);
  pc_allow_sleep();
  pc_allow_sleep(false);
  EXPECT_EQ(wait_once(), poll);
  // A key already there uses the leave up without waiting.
  pc_allow_sleep();
  pc_state().keys.push_back({0x1C0D, 0});
  EXPECT_EQ(wait_once(), -2);
  pc_state().keys.clear();
  EXPECT_EQ(wait_once(), poll);
}

TEST_F(PcSleepTest, TheNextSecondIsWithinASecond) {
  const uint64_t at = pc_millis_at_next_second();
  EXPECT_GT(at, rec.clock);
  EXPECT_LE(at, rec.clock + 1002);
}

}  // namespace
