#include "page_core.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "byte_search.h"
#include "cp866.h"

namespace {

constexpr int kWindow = 1 << 16;
constexpr int kSearchChunk = 1 << 20;

constexpr int kSearchPiece = 1 << 20;
// Pieces are read from a place on a 64-byte line of the file into a buffer on a line of its
// own: the host copies from its cache several times faster when both lines match.
constexpr size_t kLine = 64;

bool word_char(char32_t c, bool utf8) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  // The letters a UTF-8 text's words are made of, as the editor counts them.
  return utf8 && ((c >= 0xc0 && c <= 0x24f && c != 0xd7 && c != 0xf7) || (c >= 0x386 && c <= 0x52f));
}

// The character that ends just before `at` and the one that starts there, in `bytes`.
char32_t char_before(std::string_view bytes, size_t at, bool utf8) {
  if (at == 0) return 0;
  size_t lead = at - 1;
  if (utf8) {
    while (lead > 0 && at - lead < 4 && (static_cast<uint8_t>(bytes[lead]) & 0xc0) == 0x80) --lead;
    char32_t c = 0;
    if (utf8_decode(bytes.substr(lead, at - lead), c) == static_cast<int>(at - lead)) return c;
  }
  return static_cast<uint8_t>(bytes[at - 1]) < 0x80 ? static_cast<uint8_t>(bytes[at - 1]) : 0;
}
char32_t char_at(std::string_view bytes, size_t at, bool utf8) {
  if (at >= bytes.size()) return 0;
  char32_t c = 0;
  if (utf8 && utf8_decode(bytes.substr(at), c) > 1) return c;
  return static_cast<uint8_t>(bytes[at]) < 0x80 ? static_cast<uint8_t>(bytes[at]) : 0;
}

}  // namespace

int MemoryReader::read(int64_t at, char* out, int n) {
  if (at < 0 || n < 0) return -1;
  if (at >= size()) return 0;
  const size_t k = std::min(static_cast<size_t>(n), b_.size() - static_cast<size_t>(at));
  std::memcpy(out, b_.data() + at, k);
  return static_cast<int>(k);
}

bool Pager::fill(int64_t at) {
  const int64_t base = std::max<int64_t>(0, at - kWindow / 2);
  win_.resize(kWindow);
  const int n = r_.read(base, win_.data(), kWindow);
  if (n < 0) {
    failed_ = true;
    win_.clear();
    win_at_ = -1;
    return false;
  }
  win_.resize(static_cast<size_t>(n));
  win_at_ = base;
  return true;
}

int Pager::byte_at(int64_t at) {
  if (at < 0 || at >= size()) return -1;
  if (win_at_ < 0 || at < win_at_ || at >= win_at_ + static_cast<int64_t>(win_.size())) {
    if (!fill(at)) return -1;
    if (at >= win_at_ + static_cast<int64_t>(win_.size())) return -1;
  }
  return static_cast<uint8_t>(win_[static_cast<size_t>(at - win_at_)]);
}

int64_t Pager::next_row(int64_t start) {
  const int64_t n = size();
  if (start >= n) return -1;
  if (f_.binary) return std::min(start + 64, n);
  for (int64_t p = start; p < n && p < start + f_.max_line; ++p) {
    const int c = byte_at(p);
    if (c < 0) return n;
    if (c == '\n') return p + 1;
  }
  // A line cut at max_line goes on in the next row; one that ends right there ends there.
  const int64_t cut = start + f_.max_line;
  if (cut >= n) return n;
  return byte_at(cut) == '\n' ? cut + 1 : cut;
}

int64_t Pager::prev_row(int64_t start) {
  if (start <= 0) return 0;
  if (f_.binary) return (start - 1) / 64 * 64;
  // The line holding the byte before `start` begins after the LF before it.
  int64_t p = start - 1;
  if (byte_at(p) == '\n') --p;
  const int64_t stop = std::max<int64_t>(0, start - kPageBackLimit);
  const int64_t last = p;  // the line's last byte before its line end
  int64_t line = stop;
  for (; p >= stop; --p) {
    if (byte_at(p) == '\n') {
      line = p + 1;
      break;
    }
  }
  // Its rows are max_line apart; the one before `start` is the last that begins before it.
  const int64_t k = last >= line ? (last - line) / f_.max_line : 0;
  return line + k * f_.max_line;
}

std::string Pager::row_text(int64_t start) {
  std::string out;
  const int64_t n = size();
  const int64_t limit = f_.binary ? std::min(n, start + 64) : std::min(n, start + f_.max_line);
  for (int64_t p = start; p < limit; ++p) {
    const int c = byte_at(p);
    if (c < 0) break;
    if (!f_.binary) {
      if (c == '\n') break;
      if (c == '\r' && byte_at(p + 1) == '\n') break;
      if (c == '\t') {
        out.append(static_cast<size_t>(f_.tab - static_cast<int>(out.size()) % f_.tab), ' ');
        continue;
      }
    }
    out += static_cast<char>(c);
  }
  return out;
}

int Pager::column_of(int64_t start, int64_t at) {
  if (f_.binary) return static_cast<int>(at - start);
  int col = 0;
  for (int64_t p = start; p < at; ++p) col = byte_at(p) == '\t' ? (col / f_.tab + 1) * f_.tab : col + 1;
  return col;
}

int64_t Pager::find(int64_t from, std::string_view needle, bool whole_word, bool match_case) {
  const int64_t n = size();
  const int m = static_cast<int>(needle.size());
  if (m == 0 || m > 255) return -1;
  const ByteSearch searcher(needle, match_case ? SearchFold::none : f_.utf8 ? SearchFold::utf8 : SearchFold::ascii);
  search_buf_.resize(kSearchPiece + kLine);
  const auto skew = reinterpret_cast<uintptr_t>(search_buf_.data()) % kLine;
  char* const buf = search_buf_.data() + (skew ? kLine - skew : 0);
  // A few bytes before each piece are read with it, so that a word's first neighbour is in
  // the buffer.
  constexpr int kLead = 4;
  // A word without a NUL byte cannot lie in a hole of a sparse file: holes are passed over.
  const bool skip_holes = needle.find('\0') == std::string_view::npos;
  for (int64_t base = std::max<int64_t>(0, from); base + m <= n;) {
    if (skip_holes) base = std::max(base, r_.next_data(base));
    if (base + m > n) return -1;
    const int64_t start = std::max<int64_t>(0, base - kLead) / kLine * kLine;
    const int got = r_.read(start, buf, kSearchPiece);
    if (got < 0) {
      failed_ = true;
      return -2;
    }
    const std::string_view piece(buf, static_cast<size_t>(got));
    const size_t skip = static_cast<size_t>(base - start);
    if (piece.size() < skip + static_cast<size_t>(m)) return -1;
    const bool last = start + got >= n;
    for (const char* at = piece.data() + skip;;) {
      const char* hit = searcher.find(at, piece.data() + piece.size());
      if (hit == piece.data() + piece.size()) break;
      const size_t i = static_cast<size_t>(hit - piece.data());
      at = hit + 1;
      if (whole_word) {
        // A neighbour past the piece is judged by the next one, where this match starts again.
        if (!last && i + static_cast<size_t>(m) + 4 > piece.size()) break;
        if (word_char(char_before(piece, i, f_.utf8), f_.utf8) || word_char(char_at(piece, i + static_cast<size_t>(m), f_.utf8), f_.utf8))
          continue;
      }
      return start + static_cast<int64_t>(i);
    }
    if (last) return -1;
    // The next piece repeats the bytes a match, and its right neighbour, could start in.
    base = start + got - (m - 1) - (whole_word ? 4 : 0);
  }
  return -1;
}

bool page_looks_binary(PageReader& reader, int max_line) {
  std::string head(static_cast<size_t>(kWindow), '\0');
  const int n = reader.read(0, head.data(), kWindow);
  if (n <= 0) return false;
  head.resize(static_cast<size_t>(n));
  int line = 0;
  for (int i = 0; i < n; ++i) {
    const char c = head[static_cast<size_t>(i)];
    if (c == '\r') {
      // A CR at the window's end is judged with the next byte.
      if (i + 1 < n ? head[static_cast<size_t>(i) + 1] != '\n' : n < kWindow) return true;
      continue;
    }
    if (c == '\n') {
      line = 0;
      continue;
    }
    if (++line >= max_line) return true;
  }
  return false;
}
