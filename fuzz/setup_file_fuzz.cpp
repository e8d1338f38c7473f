// libFuzzer target: any bytes as the installer's setup information file, every key and list the
// installer reads taken from it, and a section and key of the input's own.
#include <cstdint>
#include <string>

#include "fuzz_world.h"
#include "setup_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz_scratch() + "/setup.inf";
  fuzz_write(path, data, size);
  for (const SetupKey* k : {&setup_program, &setup_copyright, &setup_dir, &setup_group_name})
    split_at_comma(setup_value(path, *k));
  for (const SetupList* l : {&setup_not_running, &setup_install, &setup_group_items})
    for (const std::string& v : setup_list(path, *l)) split_at_comma(v);
  // The first line's text as a section and the second's as a key.
  std::string s(reinterpret_cast<const char*>(data), size);
  const size_t nl = s.find('\n');
  const std::string section = s.substr(0, std::min<size_t>(nl, 64));
  const std::string key = nl == std::string::npos ? "" : s.substr(nl + 1, 32);
  char buf[80];
  profile_string(section.c_str(), key.c_str(), "def", buf, sizeof buf, path.c_str());
  profile_string(section.c_str(), key.c_str(), "def", buf, 1, path.c_str());
  return 0;
}
