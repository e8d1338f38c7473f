// Code page 866: the character set of the screen, the keyboard and the file names.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The glyph a screen cell shows for byte b (bytes 0-31 and 127 show their PC glyphs).
char32_t cp866_glyph(uint8_t b);
// The character of byte b in text: 0-31 and 127 are the control characters themselves.
char32_t cp866_char(uint8_t b);
// The byte of a Unicode character, or -1 when code page 866 has none. Accepts the PC glyphs
// of bytes 1-31 and 127 as well.
int cp866_from_unicode(char32_t c);

void utf8_append(std::string& out, char32_t c);
// Decodes one UTF-8 character at the start of s; returns its length (0 = incomplete,
// -1 = invalid lead byte, taken as one byte).
int utf8_decode(std::string_view s, char32_t& c);

// Text conversions. Bytes without a counterpart become '?'.
std::string cp866_to_utf8(std::string_view text);
std::string utf8_to_cp866(std::string_view text);
// True when every character of the UTF-8 text exists in code page 866.
bool utf8_fits_cp866(std::string_view text);
