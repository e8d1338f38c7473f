#include "hostfs.h"

#include <array>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool is_sep(char c) { return c == '\\' || c == '/'; }

bool has_drive(std::string_view path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// "\" for every separator, exactly one at the front, none at the end.
std::string dos_rest(std::string_view rest) {
  std::string out = "\\";
  for (char c : rest) {
    if (is_sep(c)) {
      if (out.back() != '\\') out += '\\';
    } else {
      out += c;
    }
  }
  if (out.size() > 1 && out.back() == '\\') out.pop_back();
  return out;
}

#ifndef _WIN32
// Host roots of the drives, without a trailing "/" (so "/" itself is empty); unmapped ones unset.
struct DriveMap {
  std::array<std::string, 26> root;
  std::array<bool, 26> mapped{};
  DriveMap() { mapped['C' - 'A'] = true; }
};

DriveMap& drives() {
  static DriveMap map;
  return map;
}

int drive_index(char letter) {
  return std::toupper(static_cast<unsigned char>(letter)) - 'A';
}
#endif

}  // namespace

#ifdef _WIN32

std::string host_path(std::string_view path) { return std::string(path); }

void host_map_drive(char, std::string_view) {}

std::string host_full_path(std::string_view path) {
  std::error_code ec;
  fs::path abs = fs::absolute(fs::path(std::string(path)), ec);
  if (ec) return {};
  std::string s = abs.lexically_normal().string();
  if (!has_drive(s)) return {};
  return s.substr(0, 2) + dos_rest(std::string_view(s).substr(2));
}

bool host_seek(FILE* f, uint64_t offset) {
  return _fseeki64(f, static_cast<long long>(offset), SEEK_SET) == 0;
}

int64_t host_file_size(FILE* f) {
  if (_fseeki64(f, 0, SEEK_END) != 0) return -1;
  return _ftelli64(f);
}

#else

std::string host_path(std::string_view path) {
  std::string out;
  if (has_drive(path)) {
    int d = drive_index(path[0]);
    if (!drives().mapped[d]) return {};
    out = drives().root[d];
    path.remove_prefix(2);
    if (path.empty() || !is_sep(path[0])) out += '/';
  }
  for (char c : path) out += c == '\\' ? '/' : c;
  return out;
}

void host_map_drive(char letter, std::string_view root) {
  int d = drive_index(letter);
  if (d < 0 || d >= 26) return;
  std::error_code ec;
  std::string r = fs::absolute(fs::path(std::string(root)), ec).lexically_normal().string();
  while (!r.empty() && r.back() == '/') r.pop_back();
  drives().root[d] = r;
  drives().mapped[d] = true;
}

std::string host_full_path(std::string_view path) {
  if (has_drive(path)) {
    if (!drives().mapped[drive_index(path[0])]) return {};
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])))) +
           ":" + dos_rest(path.substr(2));
  }
  std::error_code ec;
  std::string abs = fs::absolute(fs::path(host_path(path)), ec).lexically_normal().string();
  if (ec) return {};
  // The drive whose root is the longest prefix ending at a component boundary.
  int best = -1;
  size_t best_len = 0;
  for (int d = 0; d < 26; ++d) {
    const std::string& root = drives().root[d];
    if (!drives().mapped[d] || abs.compare(0, root.size(), root) != 0) continue;
    if (abs.size() > root.size() && abs[root.size()] != '/') continue;
    if (best < 0 || root.size() > best_len) {
      best = d;
      best_len = root.size();
    }
  }
  if (best < 0) return {};
  return std::string(1, static_cast<char>('A' + best)) + ":" +
         dos_rest(std::string_view(abs).substr(best_len));
}

bool host_seek(FILE* f, uint64_t offset) {
  return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
}

int64_t host_file_size(FILE* f) {
  if (fseeko(f, 0, SEEK_END) != 0) return -1;
  return ftello(f);
}

#endif

FILE* host_open_read(std::string_view path) {
  std::string p = host_path(path);
  return p.empty() ? nullptr : std::fopen(p.c_str(), "rb");
}

FILE* host_create(std::string_view path) {
  std::string p = host_path(path);
  return p.empty() ? nullptr : std::fopen(p.c_str(), "wb");
}

FILE* host_open_append(std::string_view path) {
  std::string p = host_path(path);
  FILE* f = p.empty() ? nullptr : std::fopen(p.c_str(), "r+b");
  if (f && std::fseek(f, 0, SEEK_END) != 0) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

bool host_remove(std::string_view path) {
  std::string p = host_path(path);
  return !p.empty() && std::remove(p.c_str()) == 0;
}

bool host_is_dir(std::string_view path) {
  std::string p = host_path(path);
  std::error_code ec;
  return !p.empty() && fs::is_directory(fs::path(p), ec);
}

bool host_make_dir(std::string_view path) {
  std::string p = host_path(path);
  std::error_code ec;
  return !p.empty() && fs::create_directory(fs::path(p), ec);
}

bool host_set_dos_time(std::string_view path, uint32_t dos_date_time) {
  std::tm tm{};
  tm.tm_year = static_cast<int>((dos_date_time >> 25) & 0x7F) + 80;
  tm.tm_mon = static_cast<int>((dos_date_time >> 21) & 0x0F) - 1;
  tm.tm_mday = static_cast<int>((dos_date_time >> 16) & 0x1F);
  tm.tm_hour = static_cast<int>((dos_date_time >> 11) & 0x1F);
  tm.tm_min = static_cast<int>((dos_date_time >> 5) & 0x3F);
  tm.tm_sec = static_cast<int>(dos_date_time & 0x1F) * 2;
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return false;
  auto sys = std::chrono::system_clock::from_time_t(t);
  std::error_code ec;
  fs::last_write_time(fs::path(host_path(path)), fs::file_time_type::clock::from_sys(sys), ec);
  return !ec;
}
