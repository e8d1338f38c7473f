// Small text helpers of the toolkit's widgets (not part of the interface).
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// Splits `text` at '@' into at most N pieces (the rest is not read); returns the count, at
// least 1 (an empty text is one empty piece).
template <size_t N>
int split_at(std::string_view text, std::array<std::string_view, N>& out) {
  int n = 0;
  for (;;) {
    size_t at = text.find('@');
    out[n++] = text.substr(0, at);
    if (at == std::string_view::npos || n == static_cast<int>(N)) return n;
    text.remove_prefix(at + 1);
  }
}

inline uint8_t ascii_upper(uint8_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// Upper case in code page 866: Latin and Cyrillic letters.
inline uint8_t cp866_upper(uint8_t c) {
  if (c >= 0xA0 && c <= 0xAF) return c - 0x20;  // а..п
  if (c >= 0xE0 && c <= 0xEF) return c - 0x50;  // р..я
  if (c == 0xF1) return 0xF0;                   // ё
  return ascii_upper(c);
}
