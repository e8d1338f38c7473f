// The computer lock on the headless machine: the digest in the settings' field, the questions
// with their masked echo, what opens the lock in the same run and after a restart, the master
// password from its setting, and QX.INI never holding the password.
#include "lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "blanker.h"
#include "message_names.h"
#include "screen.h"
#include "settings.h"
#include "widget_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kSpace = 0x3920;

class LockTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    setup_defaults();
    dir_ = fs::temp_directory_path() / ("qx-lock-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::snprintf(reinterpret_cast<char*>(settings.home_dir), sizeof settings.home_dir, "%s/",
                  dir_.c_str());
    unsetenv("QX_MASTER_PASSWORD");
    hl_on_idle([this] { drive(); });
  }
  void TearDown() override {
    unsetenv("QX_MASTER_PASSWORD");
    blanker_set(0, MSG_VERSION_AND_COPYRIGHT);
    fs::remove_all(dir_);
    WidgetTest::TearDown();
  }

  // Each step waits until the screen shows its text, then acts. Every screen on the way is
  // searched for the secrets.
  void when(std::string shows, std::function<void()> act) {
    script_.push_back({std::move(shows), std::move(act)});
  }
  // Wakes the blanker, answers the unlock question with `answer`.
  void answer(const std::string& answer) {
    when("Press a key to continue", [] { hl_key(kSpace); });
    when("Enter password:", [answer] {
      hl_type(answer);
      hl_key(kEnter);
    });
  }
  bool screen_has(const std::string& text) const {
    for (int r = 1; r <= 25; ++r)
      if (hl_text(r).find(text) != std::string::npos) return true;
    return false;
  }
  std::string ini() const {
    std::ifstream f(dir_ / "QX.INI", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), {});
  }
  std::string ini_field() const {
    std::string s = ini();
    size_t at = 20 + offsetof(SettingsBlock, lock_password);
    return s.size() >= at + 9 ? s.substr(at, 9) : std::string();
  }
  void run_lock(bool unlock_only) {
    lock_computer(unlock_only);
    EXPECT_TRUE(script_.empty()) << "left at: " << (script_.empty() ? "" : script_.front().shows);
    script_.clear();
  }

  std::vector<std::string> secrets_;  // never on the screen, never in QX.INI
  fs::path dir_;

 private:
  struct Step {
    std::string shows;
    std::function<void()> act;
  };
  void drive() {
    for (const std::string& s : secrets_) {
      EXPECT_FALSE(screen_has(s)) << s << " on the screen";
      EXPECT_EQ(ini().find(s), std::string::npos) << s << " in QX.INI";
    }
    if (script_.empty()) {
      hl_close_input();
      return;
    }
    if (!screen_has(script_.front().shows)) {
      hl_advance_ms(50);
      return;
    }
    auto act = std::move(script_.front().act);
    script_.pop_front();
    act();
  }
  std::deque<Step> script_;
};

}  // namespace

TEST_F(LockTest, TheFieldHoldsASaltedDigestThatOnlyTheRightTextOpens) {
  struct Case {
    const char* password;
    const char* answer;
    bool opens;
  } cases[] = {
      {"Secret", "Secret", true},   {"Secret", "secret", false}, {"Secret", "Secre", false},
      {"Secret", "Secret ", false}, {"x", "x", true},            {"x", "", false},
  };
  for (const Case& c : cases) {
    char field[8];
    uint8_t salt[2] = {0, 0};  // even a zero salt gives no zero first byte
    lock_field_make(c.password, salt, field);
    EXPECT_EQ(static_cast<uint8_t>(field[0]), LOCK_DIGEST_MARK);
    EXPECT_EQ(lock_field_opens(field, c.answer), c.opens) << c.password << " / " << c.answer;
    EXPECT_EQ(std::string(field, 8).find(c.password), std::string::npos);
  }
  // The salt makes the same password give another field.
  char a[8], b[8];
  const uint8_t s1[2] = {1, 2}, s2[2] = {3, 4};
  lock_field_make("Secret", s1, a);
  lock_field_make("Secret", s2, b);
  EXPECT_NE(std::memcmp(a, b, 8), 0);
  // An older file's field in clear opens with exactly its text.
  const char clear[8] = {'o', 'l', 'd', 'p', 'a', 's', 's', 0};
  EXPECT_TRUE(lock_field_opens(clear, "oldpass"));
  EXPECT_FALSE(lock_field_opens(clear, "oldpas"));
  const char empty[8] = {};
  EXPECT_FALSE(lock_field_opens(empty, ""));
}

TEST_F(LockTest, AltF5LocksUntilTheWholePasswordIsTypedAndNothingShowsItInClear) {
  secrets_ = {"Tenletters", "Tenlette"};
  when("Enter and DO NOT forget password:", [] {
    hl_type("Tenletters");
  });
  when("**********", [] { hl_key(kEnter); });  // the echo is a mask
  when("Your PC is now locked", [this] {
    EXPECT_EQ(static_cast<uint8_t>(ini_field()[0]), LOCK_DIGEST_MARK);
    EXPECT_EQ(ini_field()[8], 0);
  });
  answer("wrong");
  when("Press a key to continue", [] { hl_key(kSpace); });
  when("Enter password:", [] { hl_key(kEnter); });  // nothing typed: back to the sky
  answer("Tenlette");                                 // the first 8 are not enough now
  when("Press a key to continue", [] { hl_key(kSpace); });
  when("Enter password:", [] { hl_key(kEsc); });
  answer("Tenletters");
  run_lock(false);
  EXPECT_EQ(settings.lock_password[0], 0);
  EXPECT_EQ(ini_field(), std::string(9, '\0'));
  EXPECT_EQ(blanker_message(), 5);
}

// While locked the password box stands on a cleared screen: nothing of the panels shows until
// the lock opens, and then they come back cell for cell.
TEST_F(LockTest, WhileLockedNothingOfTheScreenBehindShows) {
  pattern();
  const std::string name = "PANEL-NAME.TXT";
  for (size_t i = 0; i < name.size(); ++i) scr_cell(3, 30 + static_cast<int>(i))[0] = static_cast<uint8_t>(name[i]);
  const std::string before = snapshot();
  when("Enter and DO NOT forget password:", [] {
    hl_type("pw");
    hl_key(kEnter);
  });
  when("Press a key to continue", [] { hl_key(kSpace); });
  when("Enter password:", [this, name] {
    EXPECT_FALSE(screen_has(name));
    EXPECT_EQ(hl_text(1, 1, 10), std::string(10, ' ')) << "a cleared screen around the box";
    hl_type("pw");
    hl_key(kEnter);
  });
  run_lock(false);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(LockTest, EscAtTheFirstQuestionLeavesItUnlocked) {
  when("Enter and DO NOT forget password:", [] { hl_key(kEsc); });
  run_lock(false);
  EXPECT_EQ(settings.lock_password[0], 0);
  EXPECT_FALSE(fs::exists(dir_ / "QX.INI"));
}

TEST_F(LockTest, AfterARestartTheFirstEightOrTheMasterPasswordOpen) {
  const std::string pwd = (dir_ / "QX.PWD").string();
  struct Case {
    const char* name;
    std::function<void()> setting;
    std::vector<std::string> wrong;
    std::string right;
  } cases[] = {
      {"the first 8", [] {}, {"Tenletters", "tenlette"}, "Tenlette"},
      {"the built-in master", [] {}, {"quartzmelodyfox"}, "QuartzMelodyFox"},
      {"the variable", [] { setenv("QX_MASTER_PASSWORD", "Opensesame", 1); },
       {"QuartzMelodyFox"}, "Opensesame"},
      {"the owner's file", [pwd] {
         std::ofstream(pwd) << "FromTheFile\n";
         chmod(pwd.c_str(), 0600);
       }, {"QuartzMelodyFox", "FromTheFile\n"}, "FromTheFile"},
      {"a file others may read", [pwd] {
         std::ofstream(pwd) << "FromTheFile\n";
         chmod(pwd.c_str(), 0644);
       }, {"FromTheFile", "QuartzMelodyFox"}, "Tenlette"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(pwd);
    unsetenv("QX_MASTER_PASSWORD");
    c.setting();
    const uint8_t salt[2] = {7, 9};
    lock_field_make("Tenlette", salt, settings.lock_password);
    for (const std::string& w : c.wrong) answer(w);
    answer(c.right);
    run_lock(true);
    EXPECT_EQ(settings.lock_password[0], 0);
  }
}

TEST_F(LockTest, AnOlderClearFieldOpensOnceAndIsReplacedByItsDigestAtOnce) {
  std::memcpy(settings.lock_password, "oldpass\0", 8);
  when("Your PC is now locked", [this] {
    std::string f = ini_field();
    EXPECT_EQ(static_cast<uint8_t>(f[0]), LOCK_DIGEST_MARK);
    EXPECT_EQ(ini().find("oldpass"), std::string::npos);
    EXPECT_TRUE(lock_field_opens(f.data(), "oldpass"));
  });
  answer("oldpass");
  run_lock(true);
  EXPECT_EQ(ini_field(), std::string(9, '\0'));
}
