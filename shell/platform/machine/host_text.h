// Host text on the screen: UTF-8 names and lines broken into the glyphs the cells show, with
// the cells each takes (a wide East Asian character or emoji takes two).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct HostGlyph {
  char32_t ch = 0;    // the character to show; 0: the cell's byte shows as it is
  uint8_t byte = 0;   // the code page 866 byte the cell holds: the character's own, else '?'
  uint8_t cells = 1;  // 0 (a combining mark or other zero-width character), 1 or 2
};

// The cells a character takes: 0, 1 or 2; -1 for one that is never drawn as itself (control
// characters, direction overrides, unassigned and non-characters).
int host_char_cells(char32_t c);
// The glyph of the UTF-8 character at the start of s; returns the bytes it takes (at least 1
// for a non-empty s). A byte that starts no valid character is one '?' cell.
int host_glyph(std::string_view s, HostGlyph& g);
// The cells the whole text takes.
int host_text_cells(std::string_view s);
// The longest start of s that fits in `cells`; with `arrow`, a text that does not fit ends in
// '→' at its last cell instead.
std::string host_text_fit(std::string_view s, int cells, bool arrow);
// The same for a text kept by its end: "..." and the last characters that fit.
std::string host_text_tail(std::string_view s, int cells);
// The simple upper case of a Latin, Greek or Cyrillic letter; anything else as it is.
char32_t host_upper(char32_t c);
// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF). An incomplete character at the very end counts as well-formed when `open_end`.
bool utf8_valid(std::string_view s, bool open_end = false);
