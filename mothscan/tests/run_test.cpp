#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cp866.h"
#include "run.h"
#include "script.h"

namespace {

// Writes down what is done to it; a Ctrl-C arrives during the chosen step.
class Recorder final : public MothConsole {
 public:
  explicit Recorder(int break_during = -1) : break_during_(break_during) {}

  std::vector<std::string> log;

  void text(std::string_view t) override { note("text " + cp866_to_utf8(t)); }
  void clear() override { note("clear"); }
  void cursor(bool shown) override { note(shown ? "cursor on" : "cursor off"); }
  void tone(unsigned hz) override { note("tone " + std::to_string(hz)); }
  void pause(unsigned ms) override { note("pause " + std::to_string(ms)); }
  bool break_pending() override { return pending_; }
  void take_break() override {
    pending_ = false;
    armed_ = false;
    log.push_back("break");
  }

 private:
  void note(std::string what) {
    log.push_back(std::move(what));
    if (steps_++ == break_during_ && armed_) pending_ = true;
  }

  int break_during_;
  int steps_ = 0;
  bool pending_ = false;
  bool armed_ = true;
};

std::vector<std::string> as_log(const std::vector<Step>& steps) {
  Recorder r;
  for (const Step& s : steps) switch (s.act) {
      case Act::Text: r.text(s.text); break;
      case Act::Clear: r.clear(); break;
      case Act::Cursor: r.cursor(s.value != 0); break;
      case Act::Tone: r.tone(s.value); break;
      case Act::Pause: r.pause(s.value); break;
    }
  return r.log;
}

TEST(MothRun, WithoutABreakDoesTheWholeScriptAndEndsWithStatus0) {
  std::vector<Step> script = moth_script(true);
  Recorder r;
  EXPECT_EQ(moth_run(script, r), 0);
  EXPECT_EQ(r.log, as_log(script));
}

TEST(MothRun, ABreakRunsTheHandlerInsteadOfTheRestAndEndsWithStatus1) {
  std::vector<Step> script = moth_script(false);
  std::vector<std::string> whole = as_log(script);
  std::vector<std::string> handler = as_log(moth_break_script());
  // During the banner, during the sweep, in the story, in the very last pause, at the end.
  for (size_t at : {size_t{3}, size_t{40}, size_t{420}, script.size() - 5, script.size() - 1}) {
    Recorder r(static_cast<int>(at));
    EXPECT_EQ(moth_run(script, r), 1) << "break at " << at;
    std::vector<std::string> expected(whole.begin(), whole.begin() + at + 1);
    expected.push_back("break");
    expected.insert(expected.end(), handler.begin(), handler.end());
    EXPECT_EQ(r.log, expected) << "break at " << at;
  }
}

}  // namespace
