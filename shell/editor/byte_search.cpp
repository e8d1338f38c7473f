#include "byte_search.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "cp866.h"
#include "host_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// How common a byte is in text, roughly: a word is looked for by its rarest bytes.
int byte_rank(uint8_t c) {
  static constexpr std::string_view kLetters = "etaoinshrdlcumwfgypbvkjxqz";
  if (c == ' ') return 255;
  if (c >= 'a' && c <= 'z') return 240 - static_cast<int>(kLetters.find(static_cast<char>(c))) * 6;
  if (c >= 'A' && c <= 'Z') return 120 - static_cast<int>(kLetters.find(static_cast<char>(c + 32))) * 3;
  if (c >= '0' && c <= '9') return 130;
  if (c == '\n') return 150;
  if (c == '\r' || c == 0) return 100;
  if (c == '\t' || c == '.' || c == ',' || c == '-') return 100;
  if (c >= 0x80 && c < 0xc0) return 160;  // UTF-8 continuation bytes, code page 866 letters
  if (c >= 0xc0) return 140;
  return c > ' ' ? 40 : 10;
}

// The characters of either case of `c` that take as many UTF-8 bytes as it does, so that each
// lies at the same place in the word; `c` first.
std::vector<char32_t> case_forms(char32_t c) {
  std::vector<char32_t> out{c};
  const char32_t u = host_upper(c);
  std::string mine;
  utf8_append(mine, c);
  for (char32_t t = 0xb5; t <= 0x52f && out.size() < 4; ++t) {
    if (t == c || host_upper(t) != u) continue;
    std::string bytes;
    utf8_append(bytes, t);
    if (bytes.size() == mine.size()) out.push_back(t);
  }
  return out;
}

}  // namespace

ByteSearch::ByteSearch(std::string_view needle, SearchFold fold) : size_(needle.size()) {
  bool folds = false;
  for (size_t i = 0; i < needle.size();) {
    Unit u;
    u.at = static_cast<uint8_t>(i);
    const auto c = static_cast<uint8_t>(needle[i]);
    char32_t ch = 0;
    const int n = fold == SearchFold::utf8 && c >= 0x80 ? utf8_decode(needle.substr(i), ch) : 1;
    if (n > 1) {
      u.length = static_cast<uint8_t>(n);
      for (char32_t form : case_forms(ch)) {
        std::string bytes;
        utf8_append(bytes, form);
        std::copy(bytes.begin(), bytes.end(), u.forms[u.count++].begin());
      }
    } else {
      u.length = 1;
      u.forms[u.count++][0] = c;
      const bool letter = (c | 32) >= 'a' && (c | 32) <= 'z';
      if (fold != SearchFold::none && letter) u.forms[u.count++][0] = static_cast<uint8_t>(c ^ 32);
    }
    folds = folds || u.count > 1;
    units_.push_back(u);
    i += u.length;
  }
  if (!folds) exact_.assign(needle.begin(), needle.end());
  // The rarest byte, then the rarest at another place of the word.
  auto score = [](const Anchor& a) {
    int s = 0;
    for (int i = 0; i < a.count; ++i) s += byte_rank(a.bytes[static_cast<size_t>(i)]);
    return s;
  };
  int best = -1;
  for (int at = 0; at < static_cast<int>(size_); ++at) {
    const Anchor a = anchor_at(at);
    if (best < 0 || score(a) < best) best = score(a), a_ = a;
  }
  b_ = a_;
  best = -1;
  for (int at = 0; at < static_cast<int>(size_); ++at) {
    if (at == a_.at) continue;
    const Anchor a = anchor_at(at);
    if (best < 0 || score(a) < best) best = score(a), b_ = a;
  }
}

ByteSearch::Anchor ByteSearch::anchor_at(int at) const {
  Anchor a;
  a.at = at;
  for (const Unit& u : units_) {
    if (at < u.at || at >= u.at + u.length) continue;
    for (int f = 0; f < u.count; ++f) {
      const uint8_t b = u.forms[static_cast<size_t>(f)][static_cast<size_t>(at - u.at)];
      const auto end = a.bytes.begin() + a.count;
      if (std::find(a.bytes.begin(), end, b) == end) a.bytes[a.count++] = b;
    }
  }
  // The places left repeat the first, so that all four may be compared.
  std::fill(a.bytes.begin() + a.count, a.bytes.end(), a.bytes[0]);
  return a;
}

bool ByteSearch::anchored(const uint8_t* at, const Anchor& a) const {
  const uint8_t b = at[a.at];
  for (int i = 0; i < a.count; ++i)
    if (a.bytes[static_cast<size_t>(i)] == b) return true;
  return false;
}

bool ByteSearch::matches(const uint8_t* at) const {
  if (!exact_.empty()) return std::memcmp(at, exact_.data(), size_) == 0;
  for (const Unit& u : units_) {
    bool ok = false;
    for (int f = 0; f < u.count && !ok; ++f) ok = std::memcmp(at + u.at, u.forms[static_cast<size_t>(f)].data(), u.length) == 0;
    if (!ok) return false;
  }
  return true;
}

const char* ByteSearch::find(const char* b, const char* e) const {
  if (size_ == 0 || e - b < static_cast<std::ptrdiff_t>(size_)) return e;
  const auto* s = reinterpret_cast<const uint8_t*>(b);
  const size_t starts = static_cast<size_t>(e - b) - size_ + 1;  // the places a match may start
  size_t i = 0;
#if defined(__SSE2__)
  // Both anchors compared 16 starts at a time; every load stays inside the range because
  // each anchor lies inside the word.
  auto lanes = [](const Anchor& a, size_t k) { return _mm_set1_epi8(static_cast<char>(a.bytes[k])); };
  const __m128i a0 = lanes(a_, 0), a1 = lanes(a_, 1), a2 = lanes(a_, 2), a3 = lanes(a_, 3);
  const __m128i b0 = lanes(b_, 0), b1 = lanes(b_, 1), b2 = lanes(b_, 2), b3 = lanes(b_, 3);
  const bool two = a_.count <= 2 && b_.count <= 2;
  auto hits = [&](size_t at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at + a_.at));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at + b_.at));
    __m128i hx = _mm_or_si128(_mm_cmpeq_epi8(x, a0), _mm_cmpeq_epi8(x, a1));
    __m128i hy = _mm_or_si128(_mm_cmpeq_epi8(y, b0), _mm_cmpeq_epi8(y, b1));
    if (!two) {
      hx = _mm_or_si128(hx, _mm_or_si128(_mm_cmpeq_epi8(x, a2), _mm_cmpeq_epi8(x, a3)));
      hy = _mm_or_si128(hy, _mm_or_si128(_mm_cmpeq_epi8(y, b2), _mm_cmpeq_epi8(y, b3)));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(hx, hy)));
  };
  // 64 starts a turn, so that the test for any candidate is one branch.
  for (; i + 64 <= starts; i += 64) {
    uint64_t mask = hits(i) | static_cast<uint64_t>(hits(i + 16)) << 16 | static_cast<uint64_t>(hits(i + 32)) << 32 |
                    static_cast<uint64_t>(hits(i + 48)) << 48;
    for (; mask; mask &= mask - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctzll(mask));
      if (matches(s + at)) return b + at;
    }
  }
  for (; i + 16 <= starts; i += 16) {
    for (unsigned mask = hits(i); mask; mask &= mask - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      if (matches(s + at)) return b + at;
    }
  }
#else
  if (a_.count == 1) {
    // The rarest byte by memchr, the rest compared where it stands.
    while (i < starts) {
      const void* p = std::memchr(s + i + a_.at, a_.bytes[0], starts - i);
      if (!p) return e;
      i = static_cast<size_t>(static_cast<const uint8_t*>(p) - s) - static_cast<size_t>(a_.at);
      if (anchored(s + i, b_) && matches(s + i)) return b + i;
      ++i;
    }
    return e;
  }
#endif
  for (; i < starts; ++i)
    if (anchored(s + i, a_) && anchored(s + i, b_) && matches(s + i)) return b + i;
  return e;
}
