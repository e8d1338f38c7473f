/*
 * Both helpers loop over the DOS find services while the return code is 0, collecting into sorted
 * containers so results don't depend on directory order.
 */
#include "dos_test_tree.h"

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
    // An entry whose host path cannot be resolved is left out; the key is the path's last
    // component.
    if (dos_host_path(dir + "\\" + f.name, host) == 0)
      out[host.substr(host.rfind('/') + 1)] = f.name;
  }
  return out;
}
