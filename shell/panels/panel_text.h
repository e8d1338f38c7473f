// Small text helpers of the panels (not part of the interface): case in code page 866.
#pragma once
#include <cstdint>
#include <string_view>

inline uint8_t cp866_to_upper(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  if (c >= 0xA0 && c <= 0xAF) return static_cast<uint8_t>(c - 0x20);  // а..п
  if (c >= 0xE0 && c <= 0xEF) return static_cast<uint8_t>(c - 0x50);  // р..я
  if (c == 0xF1) return 0xF0;                                         // ё
  return c;
}

inline uint8_t cp866_to_lower(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 32);
  if (c >= 0x80 && c <= 0x8F) return static_cast<uint8_t>(c + 0x20);  // А..П
  if (c >= 0x90 && c <= 0x9F) return static_cast<uint8_t>(c + 0x50);  // Р..Я
  if (c == 0xF0) return 0xF1;                                         // Ё
  return c;
}

inline bool equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (cp866_to_upper(static_cast<uint8_t>(a[i])) != cp866_to_upper(static_cast<uint8_t>(b[i])))
      return false;
  return true;
}
