// The setup information file: the sectioned key=value text that drives the installer, read with
// the semantics of GetPrivateProfileString (on Windows the real function does the reading).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The value of key in section of file, or def when the key (or the file) is missing: at most
// size - 1 characters go into buf, always terminated; returns the number copied. Sections and
// keys match without regard to case; blanks around keys and values, and one pair of quotes
// around a value, are dropped. section and key must not be null.
int profile_string(const char* section, const char* key, const char* def, char* buf, int size,
                   const char* file);

// One key the installer reads, with its default and the longest value it takes.
struct SetupKey {
  const char* section;
  const char* key;
  const char* def;
  int max_len;
};

inline constexpr SetupKey setup_program{"Installation", "Program", "", 79};
inline constexpr SetupKey setup_copyright{"Installation", "Copyright", "", 79};
inline constexpr SetupKey setup_dir{"Destination", "Dir", "c:\\", 79};
inline constexpr SetupKey setup_group_name{"Group", "Groupname", "none", 63};

// A numbered list: keys "1", "2", ... of section, each value at most max_len characters.
struct SetupList {
  const char* section;
  int max_len;
  int max_count;  // 0: no limit but the first missing or empty key
};

inline constexpr SetupList setup_not_running{"Not running", 79, 0};
inline constexpr SetupList setup_install{"install", 79, 0};
inline constexpr SetupList setup_group_items{"Group", 127, 20};

std::string setup_value(std::string_view file, const SetupKey& key);
// The values of keys 1, 2, ... up to the first that is missing or empty.
std::vector<std::string> setup_list(std::string_view file, const SetupList& list);

// A value split at its first comma: the second part runs to the next comma, if any.
struct CommaSplit {
  std::string_view first;
  std::string_view second;
  bool has_second;
};
CommaSplit split_at_comma(std::string_view value);

// The setup file of a program: its file name with the text after the last dot made "inf".
std::string setup_file_name(std::string_view program_path);
// Whether the setup file can be opened at all (without it the installer stops at once).
bool setup_file_readable(std::string_view file);
