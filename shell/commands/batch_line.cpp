// A batch file is a shell script here: a queued line that names one is run by sh with the
// file's host path as a single quoted word, whatever its name holds and its execute bit.
#include <string>

#include "commands.h"
#include "cp866.h"
#include "dos.h"
#include "host_command.h"

namespace {

bool ends_with_bat(std::string_view s) {
  if (s.size() < 4) return false;
  std::string_view e = s.substr(s.size() - 4);
  return e[0] == '.' && (e[1] | 0x20) == 'b' && (e[2] | 0x20) == 'a' && (e[3] | 0x20) == 't';
}

}  // namespace

std::string batch_file_command(std::string_view line) {
  if (!ends_with_bat(line)) return std::string(line);
  std::string host;
  int attr = dos_get_attr(line);
  if (attr < 0 || (attr & DOS_A_DIR) || dos_host_path(line, host) != 0)
    return std::string(line);
  // The line stays code page 866 for the translation; a host path it cannot carry is passed
  // as the DOS name, which the translation turns into the quoted host path.
  if (utf8_fits_cp866(host)) return "/bin/sh " + shell_quote(utf8_to_cp866(host));
  return "/bin/sh " + std::string(line);
}
