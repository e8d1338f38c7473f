#include "setup_file.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "hostfs.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifndef _WIN32
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

int copy_out(std::string_view value, char* buf, int size) {
  if (!buf || size <= 0) return 0;
  size_t n = value.size() < static_cast<size_t>(size - 1) ? value.size() : size - 1;
  std::memcpy(buf, value.data(), n);
  buf[n] = 0;
  return static_cast<int>(n);
}

bool read_whole(const char* file, std::string& text) {
  FILE* f = host_open_read(file);
  if (!f) return false;
  char block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) text.append(block, n);
  std::fclose(f);
  return true;
}

// Finds key in the first section named section; false when either is missing.
bool find_value(std::string_view text, std::string_view section, std::string_view key,
                std::string_view& value) {
  bool inside = false, seen = false;
  while (!text.empty()) {
    size_t eol = text.find('\n');
    std::string_view line = trim(text.substr(0, eol));
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (!line.empty() && line.front() == '[') {
      if (seen) return false;
      size_t close = line.find(']');
      inside = same_text(trim(line.substr(1, close == std::string_view::npos ? close : close - 1)),
                         section);
      seen = inside;
      continue;
    }
    size_t eq = line.find('=');
    if (!inside || eq == std::string_view::npos || !same_text(trim(line.substr(0, eq)), key))
      continue;
    value = trim(line.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return true;
  }
  return false;
}
#endif

}  // namespace

int profile_string(const char* section, const char* key, const char* def, char* buf, int size,
                   const char* file) {
#ifdef _WIN32
  return static_cast<int>(GetPrivateProfileStringA(section, key, def, buf,
                                                   static_cast<DWORD>(size > 0 ? size : 0), file));
#else
  std::string text;
  std::string_view value;
  if (read_whole(file, text) && find_value(text, section, key, value)) return copy_out(value, buf, size);
  std::string_view d = def ? def : "";
  while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
  return copy_out(d, buf, size);
#endif
}

std::string setup_value(std::string_view file, const SetupKey& key) {
  std::string path(file);
  std::string buf(static_cast<size_t>(key.max_len) + 1, '\0');
  int n = profile_string(key.section, key.key, key.def, buf.data(), key.max_len + 1, path.c_str());
  buf.resize(static_cast<size_t>(n));
  return buf;
}

std::vector<std::string> setup_list(std::string_view file, const SetupList& list) {
  std::vector<std::string> out;
  for (int n = 1; list.max_count == 0 || n <= list.max_count; ++n) {
    std::string key = std::to_string(n);
    std::string value = setup_value(file, SetupKey{list.section, key.c_str(), "", list.max_len});
    if (value.empty()) break;
    out.push_back(std::move(value));
  }
  return out;
}

CommaSplit split_at_comma(std::string_view value) {
  size_t comma = value.find(',');
  if (comma == std::string_view::npos) return {value, {}, false};
  std::string_view rest = value.substr(comma + 1);
  return {value.substr(0, comma), rest.substr(0, rest.find(',')), true};
}

std::string setup_file_name(std::string_view program_path) {
  size_t base = program_path.find_last_of("\\/:");
  size_t dot = program_path.rfind('.');
  if (dot == std::string_view::npos || (base != std::string_view::npos && dot < base))
    return std::string(program_path) + ".inf";
  return std::string(program_path.substr(0, dot + 1)) + "inf";
}

bool setup_file_readable(std::string_view file) {
  FILE* f = host_open_read(file);
  if (!f) return false;
  std::fclose(f);
  return true;
}
