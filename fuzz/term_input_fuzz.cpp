// libFuzzer target: any bytes from the terminal, decoded whole and again in pieces cut anywhere;
// both give the same events (a terminal's writes reach us split at any byte).
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "term_input.h"

namespace {

bool same(const std::vector<TermEvent>& a, const std::vector<TermEvent>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const TermEvent &x = a[i], &y = b[i];
    if (x.kind != y.kind || x.key != y.key || x.shift != y.shift || x.button != y.button ||
        x.press != y.press || x.motion != y.motion || x.col != y.col || x.row != y.row ||
        x.kitty_flags != y.kitty_flags)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte chooses the decoder's settings and how the rest is cut.
  const uint8_t mode = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  auto setup = [mode](TermDecoder& d) {
    d.expect_cursor_report(mode & 1);
    d.set_erase(mode & 2 ? 0x08 : 0x7F);
  };
  TermDecoder whole, cut;
  setup(whole);
  setup(cut);
  std::vector<TermEvent> a, b;
  whole.feed(bytes, a);
  uint32_t r = mode * 2654435761u + 1;
  for (size_t at = 0; at < bytes.size();) {
    r = r * 1103515245u + 12345u;
    const size_t n = 1 + (r >> 16) % ((mode >> 2) + 1);
    cut.feed(bytes.substr(at, n), b);
    at += n;
  }
  if (!same(a, b)) std::abort();
  whole.timeout(a);
  cut.timeout(b);
  if (!same(a, b)) std::abort();
  // Quiet input between every byte: nothing may be lost or stuck.
  TermDecoder slow;
  setup(slow);
  std::vector<TermEvent> c;
  for (size_t i = 0; i < bytes.size() && i < 4096; ++i) {
    slow.feed(bytes.substr(i, 1), c);
    if (slow.timeout_ms() >= 0 && (mode & 0x80)) slow.timeout(c);
  }
  slow.timeout(c);
  if (slow.pending() && slow.timeout_ms() < 0) std::abort();
  return 0;
}
