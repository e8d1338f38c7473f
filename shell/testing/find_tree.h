// The tree the find tests and the find benchmark search: 1,000 directories (D00..D99 in the
// root, S1..S9 in each) holding 10 files each, all with 8.3 names, so that a host name and
// the name the shell sees differ only in case.
//
// Directory n (0-999: D<i> is 10 * i, its S<j> 10 * i + j) holds for k = 0..9 the file
// <"ABCDE"[k % 5]><n as 3 digits><k>.<TXT for k < 3, DAT for k < 6, LOG for k < 8, BAK, EXE>.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

inline void make_find_tree(const std::string& root) {
  static const char* const kExt[10] = {"TXT", "TXT", "TXT", "DAT", "DAT",
                                       "DAT", "LOG", "LOG", "BAK", "EXE"};
  auto files = [&](const std::string& dir, int n) {
    for (int k = 0; k < 10; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "%c%03d%d.%s", "ABCDE"[k % 5], n, k, kExt[k]);
      int fd = open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        if (write(fd, name, k) < 0) {
        }
        close(fd);
      }
    }
  };
  for (int i = 0; i < 100; ++i) {
    char top[8];
    std::snprintf(top, sizeof top, "D%02d", i);
    const std::string d = root + "/" + top;
    mkdir(d.c_str(), 0755);
    files(d, 10 * i);
    for (int j = 1; j <= 9; ++j) {
      const std::string s = d + "/S" + std::to_string(j);
      mkdir(s.c_str(), 0755);
      files(s, 10 * i + j);
    }
  }
}
