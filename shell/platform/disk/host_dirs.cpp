/*
 * Works out host paths from the running program's link, the environment and the file system, and
 * does small jobs on them such as making directories, writing a text and checking ownership. The
 * program file's path leads to its directory, from that comes the shared data directory, and the
 * data file lookup tries both. Nothing is cached, so each call asks the system afresh. Path
 * lookups report failure as an empty string.
 */
#include "host_dirs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "dos.h"

namespace {

std::string with_slash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

std::string host_program_file() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink cuts a long path without an error, so a result that fills the buffer counts as
  // unknown.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buf - 1) return "";
  return std::string(buf, static_cast<size_t>(n));
}

std::string host_program_dir() {
  std::string file = host_program_file();
  size_t sep = file.rfind('/');
  return sep == std::string::npos ? "" : file.substr(0, sep + 1);
}

bool host_regular_file(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string host_config_dir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return with_slash(xdg) + "qx/";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return with_slash(home) + ".config/qx/";
  return "";
}

std::string host_data_dir() {
  std::string dir = host_program_dir();
  if (dir.size() < 2) return "";
  // Starting at size - 2 skips the trailing slash: "/usr/bin/" finds the slash at 4 and gives
  // "/usr/share/qx/".
  size_t up = dir.rfind('/', dir.size() - 2);  // the prefix: the program's directory's parent
  return up == std::string::npos ? "" : dir.substr(0, up + 1) + "share/qx/";
}

std::string host_program_data_file(std::string_view name) {
  for (const std::string& dir : {host_program_dir(), host_data_dir()}) {
    if (dir.empty()) continue;
    std::string path = dir + std::string(name);
    if (host_regular_file(path)) return path;
  }
  return "";
}

int host_make_dirs(const std::string& dir) {
  // Starting at 1 keeps a leading "/" from giving an empty part: "/a/b" makes "/a", then "/a/b".
  for (size_t i = 1; i <= dir.size(); ++i)
    if (i == dir.size() || dir[i] == '/') {
      std::string part = dir.substr(0, i);
      if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return -errno;
    }
  return 0;
}

bool host_stale_own_file(int dir_fd, const std::string& name) {
  constexpr time_t kOldSeconds = 60;
  struct stat st {};
  if (fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  // The entry itself is examined, so a symbolic link fails the regular file test.
  return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_mtime + kOldSeconds < time(nullptr);
}

std::string host_real_dir(std::string_view path) {
  const std::string p(path);
  char* real = realpath(p.c_str(), nullptr);
  if (!real) return "";
  std::string out = real;
  std::free(real);
  struct stat st {};
  return stat(out.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? out : "";
}

int host_write_text(const std::string& path, std::string_view text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return -errno;
  int err = 0;
  // A write may take only part of the text, so the loop goes on from what was written; an
  // interrupted one is retried.
  for (size_t done = 0; done < text.size() && !err;) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR) err = -errno;
  }
  // Close can report a late write error, but an earlier error is kept.
  if (close(fd) != 0 && !err) err = -errno;
  return err;
}

int host_file_trust(const std::string& path) {
  struct stat st {};
  // A link someone else put there chooses what runs, whoever owns what it points to.
  if (lstat(path.c_str(), &st) != 0) return -1;
  if (S_ISLNK(st.st_mode) && st.st_uid != geteuid() && st.st_uid != 0) return DOS_TRUST_FOREIGN;
  if (stat(path.c_str(), &st) != 0) return -1;
  if (st.st_uid != geteuid() && st.st_uid != 0) return DOS_TRUST_FOREIGN;
  // Ownership is settled first; then mode 0644 passes and 0664 does not.
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return DOS_TRUST_WRITABLE;
  return 0;
}
