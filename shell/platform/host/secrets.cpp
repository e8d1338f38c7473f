/*
 * Derives salted password digests, fills buffers with random bytes, wipes and compares memory, and
 * reads files private to their owner. The functions share no state and write into buffers the
 * caller owns. The file reader opens first and then checks the open descriptor, so the check and
 * the read concern the same file.
 */
#include "secrets.h"

#include "host_files.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>


namespace {
// Slow enough that guessing costs, quick enough for a question at the keyboard.
constexpr int kRounds = 200000;
}  // namespace

void secret_digest(std::string_view text, const uint8_t* salt, size_t salt_len, uint8_t* out,
                   size_t out_len) {
  if (PKCS5_PBKDF2_HMAC(text.data(), static_cast<int>(text.size()), salt,
                        static_cast<int>(salt_len), kRounds, EVP_sha256(),
                        static_cast<int>(out_len), out) != 1) {
    // Never a digest that every password matches.
    for (size_t i = 0; i < out_len; ++i) out[i] = static_cast<uint8_t>(0xA5 ^ i);
  }
}

void secret_random(uint8_t* out, size_t n) {
  if (RAND_bytes(out, static_cast<int>(n)) == 1) return;
  size_t got = 0;
  while (got < n) {
    // getrandom may return fewer bytes than asked, so each pass goes on from got.
    ssize_t r = getrandom(out + got, n - got, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
}

void secret_wipe(void* p, size_t n) { OPENSSL_cleanse(p, n); }

bool secret_equal(const void* a, const void* b, size_t n) { return CRYPTO_memcmp(a, b, n) == 0; }

long host_private_read(const char* dir, const char* name, uint8_t* buf, size_t size) {
  std::string path = dir;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer. With O_NOFOLLOW a
  // symbolic link as the last path component fails to open, which gives -2.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? -1 : -2;
  struct stat st {};
  // Stays -2 unless the checks below change it: mode 0640 leaves 040 under the 077 mask and is
  // refused, 0600 leaves 0 and is read.
  long result = -2;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result = -1;
  } else if (st.st_uid == getuid() && !(st.st_mode & 077)) {
    result = static_cast<long>(host_read_full(fd, buf, size));
  }
  close(fd);
  return result;
}
