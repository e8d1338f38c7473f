#include "page_core.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int kWindow = 1 << 16;
constexpr int kSearchChunk = 1 << 20;

uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }
bool word_char(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Horspool's search stepping by pairs of bytes, so that letters common in the text still
// give long steps; with `fold`, ASCII letters match either case. The table is indexed by the
// raw pair, each case of the word's pairs entered, so a step folds nothing.
class PairSearch {
 public:
  PairSearch(std::string_view needle, bool fold) : n_(needle), fold_(fold), skip_(1 << 16) {
    const size_t m = n_.size();
    std::fill(skip_.begin(), skip_.end(), static_cast<uint8_t>(m > 1 ? m - 1 : 1));
    for (size_t i = 0; i + 1 < m; ++i) {
      for (uint8_t a : cases(static_cast<uint8_t>(n_[i])))
        for (uint8_t b : cases(static_cast<uint8_t>(n_[i + 1])))
          skip_[static_cast<unsigned>(a) | static_cast<unsigned>(b) << 8] = static_cast<uint8_t>(m - 2 - i);
    }
  }
  const char* find(const char* b, const char* e) const {
    const size_t m = n_.size();
    if (m == 1) {
      for (const char* at = b; at < e; ++at)
        if (same(static_cast<uint8_t>(*at), static_cast<uint8_t>(n_[0]))) return at;
      return e;
    }
    for (const char* at = b; static_cast<size_t>(e - at) >= m;) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(at + m - 2);
      const uint8_t step = skip_[static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8];
      if (step == 0) {
        if (equal(at)) return at;
        ++at;
      } else {
        at += step;
      }
    }
    return e;
  }

 private:
  std::array<uint8_t, 2> cases(uint8_t c) const {
    if (!fold_) return {c, c};
    return {upper(c), static_cast<uint8_t>(upper(c) >= 'A' && upper(c) <= 'Z' ? upper(c) + 32 : c)};
  }
  bool same(uint8_t a, uint8_t b) const { return fold_ ? upper(a) == upper(b) : a == b; }
  bool equal(const char* at) const {
    if (!fold_) return std::memcmp(at, n_.data(), n_.size()) == 0;
    for (size_t i = 0; i < n_.size(); ++i)
      if (!same(static_cast<uint8_t>(at[i]), static_cast<uint8_t>(n_[i]))) return false;
    return true;
  }
  std::string_view n_;
  bool fold_;
  std::vector<uint8_t> skip_;
};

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
  if (m == 0 || m > 255) return -1;  // the steps are bytes
  std::vector<char> buf(kSearchChunk);
  const PairSearch searcher(needle, !match_case);
  for (int64_t base = std::max<int64_t>(0, from); base + m <= n;) {
    const int got = r_.read(base, buf.data(), kSearchChunk);
    if (got < 0) {
      failed_ = true;
      return -2;
    }
    if (got < m) return -1;
    const char* b = buf.data();
    const char* e = b + got;
    for (const char* at = b;;) {
      const char* hit = searcher.find(at, e);
      if (hit == e) break;
      const int64_t off = base + (hit - b);
      if (!whole_word || (!word_char(byte_at(off - 1)) && !word_char(byte_at(off + m)))) return off;
      at = hit + 1;
    }
    if (base + got >= n) return -1;
    // The next chunk repeats the bytes a match could start in.
    base += got - (m - 1);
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
