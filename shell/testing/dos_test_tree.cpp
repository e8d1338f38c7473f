#include "dos_test_tree.h"

#include <dirent.h>

std::set<std::string> TempTree::names(std::string_view rel) const {
  std::set<std::string> out;
  std::string p = rel.empty() ? root_ : path(rel);
  if (DIR* d = opendir(p.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") out.insert(n);
    }
    closedir(d);
  }
  return out;
}

std::string TempTree::read(std::string_view rel) const {
  std::string out;
  int fd = open(path(rel).c_str(), O_RDONLY);
  if (fd < 0) return "<missing>";
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, n);
  close(fd);
  return out;
}

std::string find_all(std::string_view pattern, uint8_t mask) {
  std::set<std::string> names;
  DosFind f;
  for (int r = dos_find_first(pattern, mask, f); r == 0; r = dos_find_next(f)) names.insert(f.name);
  std::string out;
  for (auto& n : names) (out.empty() ? out : out += ' ') += n;
  return out;
}

std::map<std::string, std::string> aliases_in(std::string_view dos_dir) {
  std::map<std::string, std::string> out;
  DosFind f;
  const std::string dir(dos_dir);
  for (int r = dos_find_first(dir + "\\*.*", DOS_A_ALL, f); r == 0; r = dos_find_next(f)) {
    if (f.name[0] == '.' || (f.attr & DOS_A_VOLUME)) continue;
    std::string host;
    if (dos_host_path(dir + "\\" + f.name, host) == 0)
      out[host.substr(host.rfind('/') + 1)] = f.name;
  }
  return out;
}
