// Host identity of DOS paths: copies must not land on their own source.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "dos.h"
#include "drives.h"

namespace {

bool host_stat(std::string_view path, struct stat& st) {
  Resolved r;
  return resolve(path, DOS_NAME_KNOWN, r) == 0 && r.exists && stat(r.host.c_str(), &st) == 0;
}

bool same(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

int dos_same_object(std::string_view a, std::string_view b) {
  struct stat sa, sb;
  return host_stat(a, sa) && host_stat(b, sb) && same(sa, sb) ? 1 : 0;
}

int dos_path_within(std::string_view inner, std::string_view outer) {
  struct stat so;
  if (!host_stat(outer, so) || !S_ISDIR(so.st_mode)) return 0;
  // The nearest part of `inner` that exists: a target below a new directory is as much inside.
  char full[DOS_PATH_BUF];
  if (dos_fullpath(inner, full, sizeof full) < 0) return 0;
  std::string dos = full;
  Resolved r;
  while (resolve(dos, DOS_NAME_KNOWN, r) != 0 || !r.exists) {
    size_t cut = dos.find_last_of('\\');
    if (cut == std::string::npos || cut < 2) return 0;
    dos.erase(cut == 2 ? 3 : cut);
  }
  char* real = realpath(r.host.c_str(), nullptr);
  if (!real) return 0;
  std::string host = real;
  std::free(real);
  // Every directory from there up to the host's root, through whatever links led there.
  for (;;) {
    struct stat st;
    if (stat(host.c_str(), &st) == 0 && same(st, so)) return 1;
    if (host == "/") return 0;
    size_t cut = host.find_last_of('/');
    host.erase(cut == 0 ? 1 : cut);
  }
}
