// Implode (method 6): a sliding dictionary of 4 or 8 KB whose literals, lengths and distances
// are coded with two or three Shannon-Fano trees stored in front of the data.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "zip_bits.h"
#include "zip_codec.h"

namespace {

constexpr int max_len = 16;

constexpr std::array<uint8_t, 256> reversed_bytes = [] {
  std::array<uint8_t, 256> r{};
  for (int i = 0; i < 256; ++i) {
    int v = 0;
    for (int b = 0; b < 8; ++b) v |= (i >> b & 1) << (7 - b);
    r[i] = static_cast<uint8_t>(v);
  }
  return r;
}();

// One tree as a table over the next 16 bits of the stream, its first bit in the high place;
// an entry holds the code length above the symbol, 0 where no code starts.
struct Tree {
  std::vector<uint16_t> entry = std::vector<uint16_t>(1u << max_len);
};

// Reads a tree of n symbols: a count of bytes less one, then bytes of (codes of this length - 1)
// in the high nibble and (length - 1) in the low one. Codes are given out from the longest
// length down, in the order of the application note.
int read_tree(ZipBits& bits, int n, Tree& tree) {
  std::array<uint8_t, 256> len{};
  int32_t count = bits.bits(8);
  if (count < 0) return bits.error();
  int k = 0;
  for (int i = 0; i <= count; ++i) {
    int32_t b = bits.bits(8);
    if (b < 0) return bits.error();
    int codes = (b >> 4) + 1;
    if (k + codes > n) return ZIP_CORRUPT;
    std::fill_n(len.begin() + k, codes, static_cast<uint8_t>((b & 15) + 1));
    k += codes;
  }
  if (k != n) return ZIP_CORRUPT;

  std::array<int, 256> order{};
  for (int i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.begin() + n, [&](int a, int b) { return len[a] < len[b]; });
  uint32_t code = 0, step = 0;
  int last = 0;
  for (int i = n - 1; i >= 0; --i) {
    int sym = order[i];
    code += step;
    if (len[sym] != last) {
      last = len[sym];
      step = 1u << (max_len - last);
    }
    uint32_t first = code >> (max_len - last) << (max_len - last);
    if (first + step > tree.entry.size()) return ZIP_CORRUPT;  // more codes than fit
    for (uint32_t e = first; e < first + step; ++e) {
      if (tree.entry[e]) return ZIP_CORRUPT;  // one code the prefix of another
      tree.entry[e] = static_cast<uint16_t>(last << 8 | sym);
    }
  }
  return ZIP_OK;
}

// The next symbol of tree, or -1 when the input failed or no code matches.
int decode(ZipBits& bits, const Tree& tree) {
  if (!bits.need(max_len)) return -1;
  uint32_t v = bits.peek(max_len);
  uint16_t e = tree.entry[reversed_bytes[v & 0xFF] << 8 | reversed_bytes[v >> 8]];
  if (!e) return -1;
  bits.drop(e >> 8);
  return e & 0xFF;
}

}  // namespace

int zip_explode(ZipInput& in, ZipOutput& out, uint64_t size, uint16_t flags) {
  // A stream may end a little before the bits its last code is looked up with.
  ZipBits bits(in, 16);
  bool literal_tree = flags & 4;
  int low_bits = flags & 2 ? 7 : 6;
  int min_match = literal_tree ? 3 : 2;
  auto literals = literal_tree ? std::make_unique<Tree>() : nullptr;
  auto lengths = std::make_unique<Tree>();
  auto distances = std::make_unique<Tree>();
  int r = literal_tree ? read_tree(bits, 256, *literals) : ZIP_OK;
  if (r == ZIP_OK) r = read_tree(bits, 64, *lengths);
  if (r == ZIP_OK) r = read_tree(bits, 64, *distances);
  if (r != ZIP_OK) return r;
  auto failed = [&] { return bits.error() ? bits.error() : ZIP_CORRUPT; };

  while (out.total < size) {
    int32_t is_literal = bits.bits(1);
    if (is_literal < 0) return failed();
    if (is_literal) {
      int c = literal_tree ? decode(bits, *literals) : bits.bits(8);
      if (c < 0) return failed();
      out.put(static_cast<uint8_t>(c));
    } else {
      int32_t low = bits.bits(low_bits);
      int high = low < 0 ? -1 : decode(bits, *distances);
      int len = high < 0 ? -1 : decode(bits, *lengths);
      if (len < 0) return failed();
      if (len == 63) {
        int32_t extra = bits.bits(8);
        if (extra < 0) return failed();
        len += extra;
      }
      len += min_match;
      size_t distance = static_cast<size_t>(high << low_bits | low) + 1;
      for (; len > 0 && out.total < size; --len) out.put(out.back(distance));
    }
    if (out.failed) return ZIP_WRITE;
  }
  return ZIP_OK;
}
