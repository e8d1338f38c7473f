// The setup file lookups through the real GetPrivateProfileString (run under Wine): prints each
// disagreement and exits 1 when there is one.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../support/profile_cases.h"
#include "setup_file.h"

int main() {
  char dir[MAX_PATH];
  GetTempPathA(sizeof dir, dir);
  std::string path = std::string(dir) + "qxprofile.inf";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 2;
  std::fputs(profile_inf, f);
  std::fclose(f);
  int bad = 0;
  for (const ProfileCase& c : profile_cases) {
    char buf[128];
    std::memset(buf, 'x', sizeof buf);
    int n = profile_string(c.section, c.key, c.def, buf, c.size, path.c_str());
    if (std::strcmp(buf, c.value) != 0 || n != static_cast<int>(std::strlen(c.value))) {
      std::printf("%s/%s size %d: got \"%s\" (%d), want \"%s\"\n", c.section, c.key, c.size, buf, n, c.value);
      ++bad;
    }
  }
  std::vector<std::string> files = setup_list(path, setup_install);
  if (files != std::vector<std::string>{"HD.EXE", "hdsys.dll,s"}) {
    std::printf("install list: %zu entries\n", files.size());
    ++bad;
  }
  DeleteFileA(path.c_str());
  std::printf("%d of %zu lookups differ\n", bad, sizeof profile_cases / sizeof profile_cases[0] + 1);
  return bad ? 1 : 0;
}
