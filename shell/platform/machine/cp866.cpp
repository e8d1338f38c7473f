/*
 * Converts between code page 866 bytes, Unicode characters and UTF-8. Bytes from 128 up go through
 * one table in both directions, by index one way and by linear search the other; a second table
 * holds the glyphs of the control bytes. The string functions are loops over the single-character
 * ones: decode, look up, append. The tables are constant, so nothing is kept between calls.
 */
#include "cp866.h"

#include <array>

namespace {

// Upper half: Cyrillic, box drawing, the rest.
constexpr char32_t kHigh[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// PC glyphs of the control bytes 0-31.
constexpr char32_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t kDel = 0x2302;  // house glyph of byte 127

}  // namespace

char32_t cp866_glyph(uint8_t b) {
  if (b < 32) return kLow[b];
  if (b == 127) return kDel;
  if (b < 128) return b;
  return kHigh[b - 128];
}

char32_t cp866_char(uint8_t b) { return b < 128 ? b : kHigh[b - 128]; }

// ASCII, control codes included, maps to itself before a table is searched. The search of kLow can
// therefore start at 1: its entry 0 is a space, which has already returned as 32. U+0410 is
// kHigh[0] and gives 128; U+2192 is kLow[26] and gives 26.
int cp866_from_unicode(char32_t c) {
  if (c < 128) return static_cast<int>(c);
  for (int i = 0; i < 128; ++i)
    if (kHigh[i] == c) return 128 + i;
  for (int i = 1; i < 32; ++i)
    if (kLow[i] == c) return i;
  if (c == kDel) return 127;
  return -1;
}

void utf8_append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+0416 takes this branch: 0xC0 | 0x10 is 0xD0, then 0x80 | 0x16 is 0x96.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int utf8_decode(std::string_view s, char32_t& c) {
  if (s.empty()) return 0;
  auto b0 = static_cast<uint8_t>(s[0]);
  int len;
  if (b0 < 0x80) {
    c = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    c = b0 & 0x07;
  } else {
    c = b0;
    return -1;
  }
  // Short input counts as incomplete only while the bytes present could still begin a character:
  // E2 86 gives 0, so a caller can wait for more, but E2 41 gives -1 at once, with c set to the
  // raw first byte.
  if (static_cast<int>(s.size()) < len) {
    for (size_t i = 1; i < s.size(); ++i)
      if ((static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) {
        c = b0;
        return -1;
      }
    return 0;
  }
  for (int i = 1; i < len; ++i) {
    auto b = static_cast<uint8_t>(s[i]);
    if ((b & 0xC0) != 0x80) {
      c = b0;
      return -1;
    }
    c = (c << 6) | (b & 0x3F);
  }
  return len;
}

std::string cp866_to_utf8(std::string_view text) {
  std::string out;
  // Two bytes each are enough for Cyrillic; box drawing takes three, so the string may still grow.
  out.reserve(text.size() * 2);
  for (char ch : text) utf8_append(out, cp866_char(static_cast<uint8_t>(ch)));
  return out;
}

std::string utf8_to_cp866(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    char32_t c;
    int n = utf8_decode(text, c);
    // No more text will follow, so an incomplete tail is treated like an invalid byte. Dropping
    // one byte at a time keeps the loop moving: a final E2 86 becomes two question marks.
    if (n <= 0) {
      out += '?';
      text.remove_prefix(1);
      continue;
    }
    int b = c < 128 ? static_cast<int>(c) : cp866_from_unicode(c);
    out += b < 0 ? '?' : static_cast<char>(b);
    text.remove_prefix(n);
  }
  return out;
}

bool utf8_fits_cp866(std::string_view text) {
  while (!text.empty()) {
    char32_t c;
    int n = utf8_decode(text, c);
    // Broken or cut-off UTF-8 does not fit; empty text does.
    if (n <= 0) return false;
    if (c >= 128 && cp866_from_unicode(c) < 0) return false;
    text.remove_prefix(n);
  }
  return true;
}
