#include "inner_lines.h"

#include <algorithm>
#include <vector>

namespace {

// The arms of a cell: the style (0 none, 1 single, 2 double) that leaves it rightwards,
// upwards, leftwards and downwards.
struct Arms {
  uint8_t r = 0, u = 0, l = 0, d = 0;
};

struct Glyph {
  uint8_t ch, r, u, l, d;
};
// The box-drawing characters of code page 866 by their arms.
constexpr Glyph kGlyphs[] = {
    {0xB3, 0, 1, 0, 1}, {0xB4, 0, 1, 1, 1}, {0xB5, 0, 1, 2, 1}, {0xB6, 0, 2, 1, 2},
    {0xB7, 0, 0, 1, 2}, {0xB8, 0, 0, 2, 1}, {0xB9, 0, 2, 2, 2}, {0xBA, 0, 2, 0, 2},
    {0xBB, 0, 0, 2, 2}, {0xBC, 0, 2, 2, 0}, {0xBD, 0, 2, 1, 0}, {0xBE, 0, 1, 2, 0},
    {0xBF, 0, 0, 1, 1}, {0xC0, 1, 1, 0, 0}, {0xC1, 1, 1, 1, 0}, {0xC2, 1, 0, 1, 1},
    {0xC3, 1, 1, 0, 1}, {0xC4, 1, 0, 1, 0}, {0xC5, 1, 1, 1, 1}, {0xC6, 2, 1, 0, 1},
    {0xC7, 1, 2, 0, 2}, {0xC8, 2, 2, 0, 0}, {0xC9, 2, 0, 0, 2}, {0xCA, 2, 2, 2, 0},
    {0xCB, 2, 0, 2, 2}, {0xCC, 2, 2, 0, 2}, {0xCD, 2, 0, 2, 0}, {0xCE, 2, 2, 2, 2},
    {0xCF, 2, 1, 2, 0}, {0xD0, 1, 2, 1, 0}, {0xD1, 2, 0, 2, 1}, {0xD2, 1, 0, 1, 2},
    {0xD3, 1, 2, 0, 0}, {0xD4, 2, 1, 0, 0}, {0xD5, 2, 0, 0, 1}, {0xD6, 1, 0, 0, 2},
    {0xD7, 1, 2, 1, 2}, {0xD8, 2, 1, 2, 1}, {0xD9, 0, 1, 1, 0}, {0xDA, 1, 0, 0, 1},
};

// Code page 866 has one style per direction: where a single and a double line meet from
// opposite sides, the double one wins; a lone arm is drawn as a straight line.
uint8_t glyph_of(Arms a) {
  const uint8_t h = std::max(a.l, a.r), v = std::max(a.u, a.d);
  if (a.l) a.l = h;
  if (a.r) a.r = h;
  if (a.u) a.u = v;
  if (a.d) a.d = v;
  const int arms = !!a.l + !!a.r + !!a.u + !!a.d;
  if (arms == 1) {
    if (h) a.l = a.r = h;
    else a.u = a.d = v;
  }
  for (const Glyph& g : kGlyphs)
    if (g.r == a.r && g.u == a.u && g.l == a.l && g.d == a.d) return g.ch;
  return ' ';
}

}  // namespace

void draw_inner_lines(const WindowSpec& box, std::span<const InnerLine> lines, bool frame_cells_only) {
  const int top = box.top, left = box.left, bottom = box.bottom, right = box.right;
  const int h = bottom - top + 1, w = right - left + 1;
  if (h < 3 || w < 3) return;
  std::vector<Arms> cells(static_cast<size_t>(h * w));
  auto at = [&](int row, int col) -> Arms& { return cells[(row - top) * w + (col - left)]; };
  const uint8_t f = box.frame_style == FRAME_SINGLE || box.frame_style == FRAME_DOUBLE
                        ? static_cast<uint8_t>(box.frame_style)
                        : 0;
  if (f) {
    for (int c = left; c <= right; ++c) {
      if (c > left) at(top, c).l = at(bottom, c).l = f;
      if (c < right) at(top, c).r = at(bottom, c).r = f;
    }
    for (int r = top; r <= bottom; ++r) {
      if (r > top) at(r, left).u = at(r, right).u = f;
      if (r < bottom) at(r, left).d = at(r, right).d = f;
    }
  }
  // Each line's cells, ends included, as (row, col) pairs.
  struct Span {
    bool vertical;
    int fixed, from, to;
  };
  std::vector<Span> spans;
  for (const InnerLine& l : lines) {
    const uint8_t s = l.style == LINE_DOUBLE ? 2 : 1;
    if (l.vertical) {
      const int col = left + l.at;
      if (col <= left || col >= right) continue;
      const int to = l.end > 0 ? std::min(top + l.end, bottom) : bottom;
      for (int r = top; r <= to; ++r) {
        if (r > top) at(r, col).u = s;
        if (r < to) at(r, col).d = s;
      }
      spans.push_back({true, col, top, to});
    } else {
      const int row = top + l.at;
      if (row <= top || row >= bottom) continue;
      const int to = l.end > 0 ? std::min(left + l.end, right) : right;
      for (int c = left; c <= to; ++c) {
        if (c > left) at(row, c).l = s;
        if (c < to) at(row, c).r = s;
      }
      spans.push_back({false, row, left, to});
    }
  }
  for (const Span& s : spans)
    for (int i = s.from; i <= s.to; ++i) {
      const int row = s.vertical ? i : s.fixed, col = s.vertical ? s.fixed : i;
      const bool on_frame = row == top || row == bottom || col == left || col == right;
      if (frame_cells_only && !on_frame) continue;
      scr_fill(row, col, glyph_of(at(row, col)), box.frame_bg, box.frame_fg, 1, 0);
    }
}
