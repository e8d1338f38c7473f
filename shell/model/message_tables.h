// The catalogue's two tables, for the lookup and its tests.
#pragma once
#include <cstdint>
#include <span>

// One entry as written in the source: the text in UTF-8, and for menu items the hot-letter
// byte that is put in front of it (0: a plain text).
struct MessageSource {
  int16_t number;
  uint8_t hot;
  const char* text;
};

// Both end with an entry numbered -1.
std::span<const MessageSource> english_sources();
std::span<const MessageSource> russian_sources();

// One entry as the lookup walks it: the text in code page 866.
struct MessageEntry {
  int16_t number;
  const char* text;
};

// The table of a language, converted at its first use; ends with the entry numbered -1.
std::span<const MessageEntry> message_table(bool russian);
