// The tree the find tests and the find benchmark search: 1,000 directories (D00..D99 in the
// root, S1..S9 in each) holding 10 files each, all with 8.3 names, so that a host name and
// the name the shell sees differ only in case.
//
// Directory n (0-999: D<i> is 10 * i, its S<j> 10 * i + j) holds for k = 0..9 the file
// <"ABCDE"[k % 5]><n as 3 digits><k>.<TXT for k < 3, DAT for k < 6, LOG for k < 8, BAK, EXE>.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "host_tree.h"

inline void make_find_tree(const std::string& root) {
  static const char* const kExt[10] = {"TXT", "TXT", "TXT", "DAT", "DAT",
                                       "DAT", "LOG", "LOG", "BAK", "EXE"};
  auto files = [&](const std::string& dir, int n) {
    for (int k = 0; k < 10; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "%c%03d%d.%s", "ABCDE"[k % 5], n, k, kExt[k]);
      host_write_file(dir + "/" + name, std::string_view(name, static_cast<size_t>(k)));
    }
  };
  for (int i = 0; i < 100; ++i) {
    char top[8];
    std::snprintf(top, sizeof top, "D%02d", i);
    const std::string d = root + "/" + top;
    host_make_dir(d);
    files(d, 10 * i);
    for (int j = 1; j <= 9; ++j) {
      const std::string s = d + "/S" + std::to_string(j);
      host_make_dir(s);
      files(s, 10 * i + j);
    }
  }
}
