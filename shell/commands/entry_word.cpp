// File names as words of a host command line. A bare 8.3 name reaches the host shell through
// the platform's translation, which quotes the host name it stands for; but a name the shell
// would read as syntax ($, quotes, parentheses, a leading '-') is passed on as typed, and a
// name that already is its host name is not turned into "./name" for running. Such names are
// written here as the quoted host name instead.
#include <cstdio>
#include <string>

#include "commands.h"
#include "cp866.h"
#include "dos.h"
#include "host_command.h"
#include "settings.h"

namespace {

// Characters that mean nothing to the shell anywhere in a word (aliases use '~' inside).
bool plain_char(uint8_t c, bool first) {
  if (c >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  if (c == '_' || c == '.' || c == '@' || c == '%' || c == '+') return true;
  return !first && (c == '-' || c == '~');
}

bool plain_name(std::string_view name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (!plain_char(static_cast<uint8_t>(name[i]), i == 0)) return false;
  return true;
}

}  // namespace

std::string entry_word(const char* dir, const char* name, bool command) {
  std::string_view n(name);
  char full[DOS_PATH_BUF * 2];
  std::snprintf(full, sizeof full, "%s", dir);
  std::string host;
  bool found = path_append(full, name) == 0 && dos_get_attr(full) >= 0 &&
               dos_host_path(full, host) == 0;
  // A word beginning with '-' would be read as an option: "./" keeps it a name.
  if (!found) return plain_name(n) ? std::string(n) : (n.starts_with('-') ? "./" : "") + shell_quote(n);
  std::string host_name = host.substr(host.rfind('/') + 1);
  bool bare_is_host = cp866_to_utf8(n) == host_name;
  // The translation gives a bare name its quoted host name, and "./" in front for a program.
  if (plain_name(n) && !(command && bare_is_host)) return std::string(n);
  std::string word = utf8_fits_cp866(host_name) ? shell_quote(utf8_to_cp866(host_name))
                                                : shell_quote(n);
  if (command || (!host_name.empty() && host_name[0] == '-')) word = "./" + word;
  return word;
}
