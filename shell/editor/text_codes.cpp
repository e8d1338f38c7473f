/*
 * Maps each character of a text to one byte and back, and decides while a file is read whether
 * such a map can be made. Utf8Sniffer takes the file's pieces in order through feed, gathering the
 * distinct characters beyond ASCII; the first bad sequence ends the scan for good. finish then
 * builds a TextCodes from that set, or returns null. ASCII codes are fixed, and the upper half is
 * handed out by code_of.
 */
#include "text_codes.h"

#include <cstring>
#include <memory>
#include <new>

#include "cp866.h"
#include "host_text.h"

TextCodes::TextCodes() {
  for (char32_t c = 0; c < 0x80; ++c) chars[c] = c;
}

int TextCodes::code_of(char32_t c, bool assign) {
  if (c < 0x80) return static_cast<int>(c);
  if (auto it = codes.find(c); it != codes.end()) return it->second;
  if (!assign) return -1;
  const int own = cp866_from_unicode(c);
  // The byte must convert back to the same character and still be free; ж gets 0xA6 this way.
  int code = own >= 0x80 && cp866_char(static_cast<uint8_t>(own)) == c && !chars[own] ? own : -1;
  for (int b = 0x80; code < 0 && b < 256; ++b)
    if (!chars[b]) code = b;
  if (code < 0) return -1;
  chars[code] = c;
  codes[c] = static_cast<uint8_t>(code);
  return code;
}

void TextCodes::append_utf8(std::string& out, std::string_view line) const {
  for (char ch : line) {
    const auto b = static_cast<uint8_t>(ch);
    if (b < 0x80) out += ch;
    else utf8_append(out, chars[b] ? chars[b] : U'\uFFFD');
  }
}

// On false, out holds the part converted so far, and codes already assigned stay taken.
bool TextCodes::from_cp866(std::string_view text, std::string& out, bool assign) {
  out.clear();
  for (char ch : text) {
    const int code = code_of(cp866_char(static_cast<uint8_t>(ch)), assign);
    if (code < 0) return false;
    out += static_cast<char>(code);
  }
  return true;
}

uint8_t TextCodes::upper(uint8_t code) const {
  const char32_t c = chars[code];
  if (code < 0x80) return code >= 'a' && code <= 'z' ? static_cast<uint8_t>(code - 32) : code;
  const char32_t u = host_upper(c);
  if (u == c) return code;
  // A capital without a code does not occur in the text, so the letter stands for itself.
  auto it = codes.find(u);
  return it == codes.end() ? code : it->second;
}

namespace {

// Where the ASCII bytes from `i` on end: eight at a time while all are below 0x80.
size_t ascii_run_end(std::string_view bytes, size_t i) {
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t x;
    std::memcpy(&x, bytes.data() + i, 8);
    // The mask tests the top bit of eight bytes at once; the loop below finds the exact byte.
    if (x & 0x8080808080808080ull) break;
  }
  while (i < bytes.size() && static_cast<uint8_t>(bytes[i]) < 0x80) ++i;
  return i;
}

}  // namespace

void Utf8Sniffer::feed(std::string_view bytes) {
  if (bad_) return;
  std::string joined;
  if (!carry_.empty()) {
    joined = carry_ + std::string(bytes.substr(0, 4));
    // The cut character is finished by the first bytes of this piece.
    char32_t c;
    const int n = utf8_decode(joined, c);
    // The character must reach past the carried bytes: with C3 carried and A9 0A arriving, n is 2
    // and one byte is dropped from the piece.
    if (n <= static_cast<int>(carry_.size()) || !utf8_valid(joined.substr(0, static_cast<size_t>(n)))) {
      bad_ = true;
      return;
    }
    seen_[c] = true;
    bytes.remove_prefix(static_cast<size_t>(n) - carry_.size());
    carry_.clear();
  }
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (b < 0x80) {
      i = ascii_run_end(bytes, i + 1);
      continue;
    }
    wide_ = true;
    char32_t c;
    const int n = utf8_decode(bytes.substr(i), c);
    // The piece ended inside a character: its bytes wait for the next feed, and finish refuses the
    // text if they are still waiting.
    if (n == 0) {
      if (!utf8_valid(bytes.substr(i), true)) bad_ = true;
      carry_ = std::string(bytes.substr(i));
      return;
    }
    if (n < 0 || !utf8_valid(bytes.substr(i, static_cast<size_t>(n))) || host_char_cells(c) < 0) {
      bad_ = true;
      return;
    }
    seen_[c] = true;
    // More characters than codes: this text cannot be held by characters.
    if (seen_.size() > 128) {
      bad_ = true;
      return;
    }
    i += static_cast<size_t>(n);
  }
}

TextCodes* Utf8Sniffer::finish() {
  if (bad_ || !wide_ || !carry_.empty()) return nullptr;
  std::unique_ptr<TextCodes> t(new (std::nothrow) TextCodes);
  if (!t) return nullptr;
  // Characters of the code page take their own bytes first, the rest what is left.
  for (const auto& [c, _] : seen_) {
    const int own = cp866_from_unicode(c);
    if (own >= 0x80 && cp866_char(static_cast<uint8_t>(own)) == c) t->code_of(c, true);
  }
  // Characters coded above just get their code back here.
  for (const auto& [c, _] : seen_)
    if (t->code_of(c, true) < 0) return nullptr;
  return t.release();
}
