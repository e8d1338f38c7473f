#include "host_dirs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

std::string with_slash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

std::string host_program_file() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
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
  return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_mtime + kOldSeconds < time(nullptr);
}
