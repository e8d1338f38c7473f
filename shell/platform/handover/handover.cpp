/*
 * Turns an address into a file name and passes a fixed-size block through that file. No state is
 * kept between calls: the path is worked out anew from the environment each time, so two processes
 * meet only when QX, or else HOME, leads both to the same directory. The writer's current
 * directory travels in a second file, the block's path plus ".dir".
 */
#include "handover.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "dos.h"

namespace {

std::string block_dir() {
  const char* qx = std::getenv("QX");
  if (qx && qx[0] == '/') return qx;
  std::string host;
  if (qx && qx[0] && dos_host_path(qx, host) == 0) return host;  // a DOS path
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? home : "/tmp";
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// At most four digits, so the value cannot overflow: "FFFF" gives 65535. On a bad digit v is left
// half built.
bool parse_hex(std::string_view s, uint16_t& v) {
  if (s.empty() || s.size() > 4) return false;
  v = 0;
  for (char c : s) {
    int d = hex_value(c);
    if (d < 0) return false;
    v = static_cast<uint16_t>(v * 16 + d);
  }
  return true;
}

// Writes a file through a temporary one and a rename, so that it is never seen half written.
int write_whole(const std::string& path, const void* data, size_t size) {
  std::string tmp = path + ".new";
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return -DOS_E_ACCESS_DENIED;
  bool ok = write(fd, data, size) == static_cast<ssize_t>(size);
  // The close comes first in the test so that the descriptor is released even after a failed
  // write.
  ok = close(fd) == 0 && ok;
  if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
    unlink(tmp.c_str());
    return -DOS_E_ACCESS_DENIED;
  }
  return 0;
}

}  // namespace

int handover_parse(std::string_view arg, HandoverAddress& a) {
  size_t colon = arg.find(':');
  if (colon == std::string_view::npos) return -1;
  HandoverAddress r;
  // Parsed into a local, so the caller's address is untouched on failure. A second colon fails as
  // a non-digit.
  if (!parse_hex(arg.substr(0, colon), r.segment) || !parse_hex(arg.substr(colon + 1), r.offset))
    return -1;
  a = r;
  return 0;
}

std::string handover_path(HandoverAddress a) {
  char name[32];
  // Padding and capitals give one name per address: "1a2b:10" and "1A2B:0010" both lead to
  // qxblock-1A2B-0010.
  std::snprintf(name, sizeof name, "qxblock-%04X-%04X", a.segment, a.offset);
  std::string dir = block_dir();
  return dir + (dir.ends_with('/') ? "" : "/") + name;
}

int handover_read(HandoverAddress a, uint8_t (&block)[HANDOVER_BLOCK_SIZE]) {
  int fd = open(handover_path(a).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? -DOS_E_FILE_NOT_FOUND : -DOS_E_ACCESS_DENIED;
  // The spare byte exposes a longer file: it reads as 3517 bytes and is refused.
  uint8_t buf[HANDOVER_BLOCK_SIZE + 1];
  ssize_t total = 0, n;
  while (total < static_cast<ssize_t>(sizeof buf) &&
         (n = read(fd, buf + total, sizeof buf - total)) > 0)
    total += n;
  close(fd);
  if (total != HANDOVER_BLOCK_SIZE) return -DOS_E_INVALID_FORMAT;
  std::copy(buf, buf + HANDOVER_BLOCK_SIZE, block);
  return 0;
}

int handover_write(HandoverAddress a, const uint8_t (&block)[HANDOVER_BLOCK_SIZE]) {
  const std::string path = handover_path(a);
  std::string dir;
  // Written before the block, so a reader that sees the new block does not get there ahead of its
  // directory.
  if (dos_host_cwd(dir) == 0) write_whole(path + ".dir", dir.data(), dir.size());
  return write_whole(path, block, HANDOVER_BLOCK_SIZE);
}

std::string handover_directory(HandoverAddress a) {
  std::string out;
  if (FILE* f = std::fopen((handover_path(a) + ".dir").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

void handover_remove(HandoverAddress a) {
  const std::string path = handover_path(a);
  for (const std::string& f : {path, path + ".dir", path + ".new", path + ".dir.new"}) {
    struct stat st;
    // lstat does not follow links, so a symbolic link under one of these names is left in place.
    if (lstat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid())
      unlink(f.c_str());
  }
}
