#include "entry_fields.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "panel_text.h"

void name_field(const FileEntry& e, bool marks_by_char, char (&out)[13]) {
  std::memset(out, ' ', 12);
  out[12] = 0;
  const size_t len = strnlen(e.name, sizeof e.name);
  if (e.name[0] == '.') {
    std::memcpy(out, e.name, len);
    return;
  }
  const size_t base = std::min<size_t>(e.base_len, 8);
  std::memcpy(out, e.name, std::min(base, len));
  if (e.flags & FE_HAS_EXT) {
    const size_t ext = len > base + 1 ? std::min<size_t>(len - base - 1, 3) : 0;
    std::memcpy(out + 9, e.name + base + 1, ext);
  }
  const bool marked = e.flags & FE_MARKED;
  if (marks_by_char && marked) out[8] = static_cast<char>(221);
  if (e.attr & (DOS_A_HIDDEN | DOS_A_SYSTEM)) {
    out[0] = static_cast<char>(cp866_to_upper(static_cast<uint8_t>(out[0])));
    out[8] = static_cast<char>(marks_by_char && marked ? 219 : 176);
  }
}

void size_field(const FileEntry& e, bool show_dir_size, char (&out)[10]) {
  if ((e.attr & DOS_A_DIR) && !show_dir_size) {
    std::memcpy(out, e.name[0] == '.' ? "\x10UP--DIR\x11" : "\x10SUB-DIR\x11", 10);
    return;
  }
  std::string s = fitted_number(e.size, 9);
  std::memcpy(out, s.c_str(), 10);
}

void date_field(uint16_t date, const DosCountry& c, char (&out)[9]) {
  const int day = date & 31, month = (date >> 5) & 15, year = ((date >> 9) + 1980) % 100;
  int a, b, d;
  switch (c.date_format) {
    case 0: a = month, b = day, d = year; break;
    case 1: a = day, b = month, d = year; break;
    case 2: a = year, b = month, d = day; break;
    default: std::memcpy(out, "??.??.??", 9); return;
  }
  std::snprintf(out, sizeof out, "%02d%c%02d%c%02d", a % 100, c.date_sep, b % 100, c.date_sep,
                d % 100);
  if (out[0] == '0') out[0] = ' ';
}

void time_field(uint16_t time, const DosCountry& c, char (&out)[7]) {
  const int hours = (time >> 11) & 31, minutes = (time >> 5) & 63;
  if (c.clock24) {
    std::snprintf(out, sizeof out, " %02d%c%02d", hours % 100, c.time_sep, minutes % 100);
    return;
  }
  // The field has six characters: the marker takes the place of the leading space.
  std::snprintf(out, sizeof out, "%02d%c%02d%c", hours % 12, c.time_sep, minutes % 100,
                hours >= 12 ? 'p' : 'a');
}

std::string fitted_number(uint64_t v, int width) {
  static constexpr char kUnits[] = "KMGTPE";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*" PRIu64, width, v);
  for (int u = 0; static_cast<int>(std::strlen(buf)) > width && kUnits[u]; ++u) {
    v /= 1024;
    std::snprintf(buf, sizeof buf, "%*" PRIu64 "%c", width - 1, v, kUnits[u]);
  }
  return buf;
}

std::string number_text(uint64_t v, char sep) {
  std::string digits = std::to_string(v), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return out;
}
