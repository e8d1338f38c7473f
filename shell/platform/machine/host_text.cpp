/*
 * Measures and cuts UTF-8 text in terminal cells, where a character takes no cell, one or two.
 * host_glyph reads one character from the front of the text and gives its code page byte, its
 * width and, if the code page lacks it, the character itself. The measuring and cutting functions
 * step through the text by its return value, so they do not split a valid character. Widths come
 * from constant range tables. utf8_valid is the strict check of the encoding that host_glyph
 * relies on; host_upper stands apart and maps one character to one capital.
 */
#include "host_text.h"

#include <algorithm>
#include <array>
#include <span>

#include "cp866.h"

namespace {

struct Range {
  char32_t lo, hi;
};

// Binary search that needs the ranges sorted by lo and free of overlaps. upper_bound finds the
// first range that starts after c, so only the one before it can hold c. For 0x2615 in kWide that
// is 0x2614 to 0x2615, a hit; 0x2616 lands on the same range but lies past its hi. When c is below
// the first range there is none before it, hence the test against begin.
bool in(std::span<const Range> ranges, char32_t c) {
  auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                             [](char32_t v, const Range& r) { return v < r.lo; });
  return it != ranges.begin() && c <= (it - 1)->hi;
}

// Characters a terminal draws two cells wide: East Asian wide and full-width forms, emoji.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18CFF}, {0x1AFF0, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F202}, {0x1F210, 0x1F23B},
    {0x1F240, 0x1F248}, {0x1F250, 0x1F251}, {0x1F260, 0x1F265}, {0x1F300, 0x1F320},
    {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA},
    {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E},
    {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E},
    {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4},
    {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2},
    {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC},
    {0x1F7E0, 0x1F7EB}, {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945},
    {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Characters that take no cell of their own: combining marks, joiners, variation selectors.
constexpr Range kZero[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0900, 0x0903},
    {0x093A, 0x093C}, {0x093E, 0x094F}, {0x0951, 0x0957}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},
    {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200D}, {0x20D0, 0x20FF},
    {0x302A, 0x302F}, {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
    {0x1F3FB, 0x1F3FF}, {0xE0100, 0xE01EF},
};

// Characters never drawn as themselves: they would move the cursor, turn the text's direction
// round or show nothing the user could read.
constexpr Range kNever[] = {
    {0x0000, 0x001F}, {0x007F, 0x009F}, {0x061C, 0x061C}, {0x200E, 0x200F}, {0x2028, 0x202E},
    {0x2060, 0x206F}, {0xD800, 0xDFFF}, {0xFDD0, 0xFDEF}, {0xFFF0, 0xFFFC}, {0xFFFE, 0xFFFF},
    {0x2FFFE, 0x2FFFF}, {0x3FFFE, 0xE00FF}, {0xE01F0, 0xEFFFF}, {0xFFFFE, 0xFFFFF},
    {0x10FFFE, 0x10FFFF},
};

}  // namespace

int host_char_cells(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return 1;
  if (c > 0x10FFFF || in(kNever, c)) return -1;
  // kZero has to be asked before kWide because they overlap: the combining mark U+3099 also lies
  // in the wide range 0x3041 to 0x33FF and would otherwise count as two cells.
  if (in(kZero, c)) return 0;
  return in(kWide, c) ? 2 : 1;
}

// Returns the bytes used: 0 for empty text only, otherwise at least 1, which is what lets the
// loops below come to an end.
int host_glyph(std::string_view s, HostGlyph& g) {
  g = HostGlyph{};
  if (s.empty()) return 0;
  char32_t c = 0;
  int n = utf8_decode(s, c);
  // utf8_decode looks at the bit patterns alone; utf8_valid adds the refusal of overlong forms,
  // surrogates and values past 0x10FFFF. A bad or cut-off sequence uses up one byte, and decoding
  // resumes at the next.
  if (n <= 0 || !utf8_valid(s.substr(0, static_cast<size_t>(n)))) {
    g.byte = '?';
    return 1;
  }
  const int byte = cp866_from_unicode(c);
  const int cells = host_char_cells(c);
  if (cells < 0) {
    // A control character shows its PC glyph, as a byte of the code page would; anything else
    // is a plain '?'.
    g.byte = c < 0x20 || c == 0x7F ? static_cast<uint8_t>(c) : '?';
    return n;
  }
  g.byte = byte >= 0 ? static_cast<uint8_t>(byte) : '?';
  g.cells = static_cast<uint8_t>(cells);
  // A character the code page holds shows through its byte; the rest through the character.
  if (byte < 0) g.ch = c;
  return n;
}

int host_text_cells(std::string_view s) {
  int cells = 0;
  HostGlyph g;
  while (!s.empty()) {
    s.remove_prefix(static_cast<size_t>(host_glyph(s, g)));
    cells += g.cells;
  }
  return cells;
}

namespace {
// The bytes of s that fit in `cells`.
size_t fitting_bytes(std::string_view s, int cells) {
  size_t at = 0;
  int used = 0;
  HostGlyph g;
  while (at < s.size()) {
    const int n = host_glyph(s.substr(at), g);
    // A character of no width still passes when the cells are used up, so a combining mark stays
    // with its base: e followed by U+0301 fits in one cell with all three bytes.
    if (used + g.cells > cells) break;
    used += g.cells;
    at += static_cast<size_t>(n);
  }
  return at;
}
}  // namespace

std::string host_text_fit(std::string_view s, int cells, bool arrow) {
  if (cells <= 0) return {};
  // Text that fits is returned whole, without an arrow; with arrow false it is simply cut.
  if (!arrow || host_text_cells(s) <= cells) return std::string(s.substr(0, fitting_bytes(s, cells)));
  // One cell is kept back for the arrow: "abcdef" in 4 cells becomes "abc" and the arrow. The
  // result can be narrower than asked: three wide characters in 4 cells leave one of them and the
  // arrow, 3 cells in all.
  std::string out(s.substr(0, fitting_bytes(s, cells - 1)));
  out += "\u2192";
  return out;
}

// Keeps the end of the text behind three dots: "abcdefgh" in 6 cells becomes "...fgh". Below 3
// cells there is room for dots alone, and a negative width gives an empty string.
std::string host_text_tail(std::string_view s, int cells) {
  if (host_text_cells(s) <= cells) return std::string(s);
  if (cells < 3) return std::string(static_cast<size_t>(std::max(cells, 0)), '.');
  size_t at = 0;
  HostGlyph g;
  // Whole characters are dropped from the front, and the rest is measured again each time, so the
  // cost grows with the square of the length.
  while (at < s.size() && host_text_cells(s.substr(at)) > cells - 3)
    at += static_cast<size_t>(host_glyph(s.substr(at), g));
  return "..." + std::string(s.substr(at));
}

bool utf8_valid(std::string_view s, bool open_end) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<uint8_t>(s[i]);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    int len;
    char32_t min;
    // min is the smallest value that needs this many bytes, used below to refuse overlong forms:
    // E0 80 80 decodes to 0, which is less than 0x800. C0 and C1 could begin nothing but overlong
    // forms and are refused as lead bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF) len = 2, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0) len = 3, min = 0x800;
    else if (b0 >= 0xF0 && b0 <= 0xF4) len = 4, min = 0x10000;
    else return false;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t c = b0 & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
      // The text ends inside a character, and open_end decides whether that is acceptable. The
      // value checks below are not reached for such a tail.
      if (i + static_cast<size_t>(k) >= s.size()) return open_end;
      const auto b = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
      if ((b & 0xC0) != 0x80) return false;
      c = c << 6 | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += static_cast<size_t>(len);
  }
  return true;
}

char32_t host_upper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;  // à..þ, not ÷
  // Subtracting 32 here would give 0xDF, a different letter; the capital lies outside the Latin-1
  // block.
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A: pairs, capital first, but for a stretch where they are the other way.
    const bool odd_small = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (odd_small ? (c % 2 == 0) : (c % 2 == 1)) return c - 1;
    return c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;  // α..ω, not final ς
  // Final sigma shares its capital with the ordinary sigma, 0x3C3 - 32 = 0x3A3. The plain offset
  // would give 0x3A2, which is no letter.
  if (c == 0x3C2) return 0x3A3;
  if (c == 0x3AC) return 0x386;
  // The accented Greek vowels have offsets of their own: 0x3AD - 37 is 0x388, and below 0x3CD - 63
  // is 0x38E.
  if (c >= 0x3AD && c <= 0x3AF) return c - 37;
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return c - 63;
  if (c >= 0x430 && c <= 0x44F) return c - 32;  // а..я
  if (c >= 0x450 && c <= 0x45F) return c - 80;  // ѐ..џ
  // Capitals, digits and characters outside the blocks above come back unchanged.
  return c;
}
