// Shrink (method 1): LZW with codes of 9 to 13 bits whose width the compressor raises with the
// code pair 256,1, and with a partial clear, 256,2, that frees the leaves of the code tree.
#include <array>
#include <memory>
#include <vector>

#include "zip_bits.h"
#include "zip_codec.h"

namespace {

constexpr int table_size = 8192;
constexpr int control = 256;
constexpr int first_code = 257;
constexpr int max_width = 13;

struct CodeTable {
  std::array<int16_t, table_size> prefix{};
  std::array<uint8_t, table_size> suffix{};
  std::array<bool, table_size> used{};
  int free_at = first_code;  // lowest free code, table_size when full

  CodeTable() {
    for (int c = 0; c < control; ++c) {
      used[c] = true;
      suffix[c] = static_cast<uint8_t>(c);
      prefix[c] = -1;
    }
    used[control] = true;
  }
  void find_free(int from) {
    while (from < table_size && used[from]) ++from;
    free_at = from;
  }
  void add(int parent, uint8_t last) {
    if (free_at >= table_size) return;
    prefix[free_at] = static_cast<int16_t>(parent);
    suffix[free_at] = last;
    used[free_at] = true;
    find_free(free_at + 1);
  }
  // Frees every code that is no other code's prefix; freed codes are reused lowest first.
  void partial_clear() {
    std::array<bool, table_size> parent{};
    for (int c = first_code; c < table_size; ++c)
      if (used[c] && prefix[c] >= first_code) parent[prefix[c]] = true;
    for (int c = first_code; c < table_size; ++c)
      if (!parent[c]) used[c] = false;
    find_free(first_code);
  }
};

}  // namespace

int zip_unshrink(ZipInput& in, ZipOutput& out, uint64_t size) {
  auto table = std::make_unique<CodeTable>();
  std::vector<uint8_t> stack(table_size + 1);
  ZipBits bits(in, 0);
  int width = 9;
  int prev = -1;
  while (out.total < size) {
    int32_t code = bits.bits(width);
    if (code < 0) return bits.error();
    if (code == control) {
      int32_t op = bits.bits(width);
      if (op < 0) return bits.error();
      if (op == 1 && width < max_width) {
        ++width;
      } else if (op == 2) {
        table->partial_clear();
      } else {
        return ZIP_CORRUPT;
      }
      continue;
    }
    if (prev < 0) {
      if (code >= control) return ZIP_CORRUPT;
      out.put(static_cast<uint8_t>(code));
      prev = code;
      continue;
    }
    // A code not yet in the table is the one about to be made: the previous string plus its
    // own first byte.
    bool known = table->used[code];
    if (!known && code != table->free_at) return ZIP_CORRUPT;
    size_t len = 0;
    int c = known ? code : prev;
    for (; c >= first_code; c = table->prefix[c]) {
      if (len == table_size) return ZIP_CORRUPT;  // a loop in corrupt data
      stack[len++] = table->suffix[c];
    }
    if (c < 0 || c >= control) return ZIP_CORRUPT;
    uint8_t first = static_cast<uint8_t>(c);
    stack[len++] = first;
    table->add(prev, first);
    for (size_t i = len; i-- > 0 && out.total < size;) out.put(stack[i]);
    if (!known && out.total < size) out.put(first);
    if (out.failed) return ZIP_WRITE;
    prev = code;
  }
  return out.failed ? ZIP_WRITE : ZIP_OK;
}
