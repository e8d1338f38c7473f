#include "lock.h"

#include <cstring>

#include "ask.h"
#include "blanker.h"
#include "screen.h"
#include "host_files.h"
#include "messages.h"
#include "secrets.h"
#include "settings.h"

namespace {

constexpr const char* kDefaultMaster = "QuartzMelodyFox";
constexpr size_t kAnswerBytes = 65;

bool is_digest(const char field[8]) { return static_cast<uint8_t>(field[0]) == LOCK_DIGEST_MARK; }

void store_field(const char field[8]) {
  std::memcpy(settings.lock_password, field, sizeof settings.lock_password);
  settings.lock_password_end = 0;
  setup_save(false);
}

// The answer as text, wiped when it goes.
struct Secret {
  char text[kAnswerBytes] = {};
  ~Secret() { secret_wipe(text, sizeof text); }
  std::string_view view() const { return {text, strnlen(text, sizeof text)}; }
};

bool is_master(std::string_view answer) {
  std::string master = lock_master_password();
  bool ok = !master.empty() && master.size() == answer.size() &&
            secret_equal(master.data(), answer.data(), answer.size());
  secret_wipe(master.data(), master.size());
  return ok;
}

}  // namespace

void lock_field_make(std::string_view text, const uint8_t salt[2], char field[8]) {
  uint8_t in[2] = {salt[0], salt[1]};
  uint8_t digest[5];
  secret_digest(text, in, sizeof in, digest, sizeof digest);
  field[0] = static_cast<char>(LOCK_DIGEST_MARK);
  field[1] = static_cast<char>(salt[0]);
  field[2] = static_cast<char>(salt[1]);
  std::memcpy(field + 3, digest, sizeof digest);
  secret_wipe(digest, sizeof digest);
}

bool lock_field_opens(const char field[8], std::string_view answer) {
  if (field[0] == 0) return false;
  if (!is_digest(field)) {
    std::string_view clear(field, strnlen(field, 8));
    return clear.size() == answer.size() && secret_equal(clear.data(), answer.data(), clear.size());
  }
  const uint8_t salt[2] = {static_cast<uint8_t>(field[1]), static_cast<uint8_t>(field[2])};
  char mine[8];
  lock_field_make(answer, salt, mine);
  bool ok = secret_equal(mine, field, sizeof mine);
  secret_wipe(mine, sizeof mine);
  return ok;
}

std::string lock_master_password() {
  if (const char* env = host_env("QX_MASTER_PASSWORD")) return env;
  uint8_t buf[256];
  long n = host_private_read(reinterpret_cast<const char*>(settings.home_dir), "QX.PWD", buf,
                             sizeof buf);
  if (n == -2) return {};  // a master password others can read opens nothing
  if (n < 0) return kDefaultMaster;
  std::string line(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
  secret_wipe(buf, sizeof buf);
  line.erase(std::min(line.find_first_of("\r\n"), line.size()));
  return line;
}

void lock_computer(bool unlock_only) {
  // What opens the lock in this run: the field of the whole password when it was just set
  // (all of it must be typed), else the stored field (its first 8 characters).
  char opens[8];
  if (unlock_only) {
    std::memcpy(opens, settings.lock_password, sizeof opens);
    if (opens[0] == 0) return;
    settings.lock_password[0] = 0;
    if (!is_digest(opens)) {
      // A setup file of an older version holds the password in clear: it opens the lock
      // this once, and the digest takes its place at once.
      char clear[9] = {};
      std::memcpy(clear, opens, 8);
      uint8_t salt[2];
      secret_random(salt, sizeof salt);
      char field[8];
      lock_field_make(std::string_view(clear, strnlen(clear, 8)), salt, field);
      secret_wipe(clear, sizeof clear);
      store_field(field);
      std::memcpy(opens, field, sizeof opens);
    } else {
      store_field(opens);
    }
  } else {
    Secret typed;
    if (ask_secret(message_text(MSG_LOCK_YOUR_COMPUTER),
                   message_text(MSG_ENTER_AND_DO_NOT_FORGET_PASSWORD), typed.text,
                   sizeof typed.text) <= 0)
      return;
    uint8_t salt[2];
    secret_random(salt, sizeof salt);
    std::string_view text = typed.view();
    char stored[8];
    lock_field_make(text.substr(0, 8), salt, stored);
    lock_field_make(text, salt, opens);
    store_field(stored);
  }
  const int previous = blanker_message();
  blanker_set(settings.blank_delay, MSG_YOUR_PC_IS_NOW_LOCKED);
  // While locked nothing of the screen behind shows: the question stands on a cleared screen,
  // and the panels come back only once the lock opens.
  uint8_t* shown = scr_save(nullptr);
  for (;;) {
    screen_blanker(MSG_YOUR_PC_IS_NOW_LOCKED);
    scr_clear(0, 7);
    Secret answer;
    if (ask_secret(message_text(MSG_UNLOCK_YOUR_COMPUTER), message_text(MSG_ENTER_PASSWORD),
                   answer.text, sizeof answer.text) <= 0)
      continue;
    if (lock_field_opens(opens, answer.view()) || is_master(answer.view())) break;
  }
  if (shown) {
    scr_restore(shown);
    scr_free(shown);
  }
  secret_wipe(opens, sizeof opens);
  std::memset(settings.lock_password, 0, sizeof settings.lock_password);
  settings.lock_password_end = 0;
  setup_save(false);
  blanker_set(settings.blank_delay, previous);
}
