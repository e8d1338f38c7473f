// The program's own files on the host file system.
#include "host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "dos.h"
#include "host_dirs.h"

namespace {

std::string host_join(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

bool write_all(int fd, const uint8_t* buf, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, buf, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buf += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The rename is only durable once the directory is on disk too; a failure here loses nothing.
void sync_dir(const std::string& dir) {
  int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A temporary file of an earlier save that was killed before its rename: `name` and six
// characters of mkstemp's alphabet, ours, and older than any save still under way.
bool stale_temporary(int dir_fd, std::string_view entry, std::string_view name) {
  if (entry.size() != name.size() + 7 || !entry.starts_with(name) || entry[name.size()] != '.')
    return false;
  for (char c : entry.substr(name.size() + 1))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return host_stale_own_file(dir_fd, std::string(entry));
}

void remove_stale_temporaries(const std::string& dir, std::string_view name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  const int fd = dirfd(d);
  while (const dirent* e = readdir(d))
    if (stale_temporary(fd, e->d_name, name)) unlinkat(fd, e->d_name, 0);
  closedir(d);
}

int copy_out(const std::string& s, char* out, size_t size) {
  if (s.empty() || s.size() >= size) return -1;
  std::memcpy(out, s.c_str(), s.size() + 1);
  return 0;
}

}  // namespace

size_t host_read_full(int fd, uint8_t* buf, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = read(fd, buf + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

long host_setup_read(const char* dir, const char* name, uint8_t* buf, size_t size) {
  std::string path = host_join(dir, name);
  // Non-blocking, so that a FIFO in its place cannot hang the start.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  const size_t got = host_read_full(fd, buf, size);
  close(fd);
  return static_cast<long>(got);
}

int host_setup_replace(const char* dir, const char* name, const uint8_t* buf, size_t size) {
  std::string target = host_join(dir, name);
  // The user's settings directory is made on the first save; any other must exist.
  if (host_config_dir() == dir && host_make_dirs(dir) != 0) return -1;
  struct stat st {};
  if (stat(target.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)))
    return -1;
  remove_stale_temporaries(dir, name);
  std::string tmp = target + ".XXXXXX";
  int fd = mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  bool ok = fchmod(fd, 0600) == 0 && write_all(fd, buf, size) && fsync(fd) == 0;
  if (ok) fsetxattr(fd, "user.DOSATTRIB", "0x04", 4, 0);  // not every file system keeps them
  if (close(fd) != 0) ok = false;
  if (ok && rename(tmp.c_str(), target.c_str()) == 0) {
    sync_dir(dir);
    return 0;
  }
  unlink(tmp.c_str());
  return -1;
}

int host_program_file(char* out, size_t size) { return copy_out(host_program_file(), out, size); }

bool host_setup_present(const char* dir, const char* name) {
  std::string host = dir;
  if (host.empty() || (host[0] != '/' && dos_host_path(dir, host) != 0)) return false;
  return host_regular_file(host_join(host, name));
}

int host_setup_config_dir(char* out, size_t size) { return copy_out(host_config_dir(), out, size); }

const char* host_env(const char* name) { return std::getenv(name); }
