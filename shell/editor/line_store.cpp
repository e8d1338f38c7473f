// The text store: lines as nodes of a doubly linked list inside 16 KB blocks, cut from the end
// of free spans and given back to them, so that replacing a line over and over does not
// fragment the blocks.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "editor_internal.h"

namespace {

// One limit for the whole process, shared by every Editor; store_add_block refuses to go past it.
uint32_t g_block_limit = kMaxBlocks;
// Older blocks one allocation looks at before it takes a new block: a bounded look keeps
// loading a text linear, and a full store looks at every block before it gives up.
constexpr int kLookBack = 4;

// The table holds pointers to blocks, so a growing table moves no block and node pointers taken
// earlier stay valid.
uint8_t* block_at(const Editor& e, uint32_t i) { return e.s.blocks[i]->bytes; }

void set_chain_next(StoreBlock* b, const StoreBlock* next) {
  uintptr_t v = reinterpret_cast<uintptr_t>(next);
  std::memcpy(b->bytes + BH_NEXT, &v, sizeof v);
}
static_assert(sizeof(uintptr_t) <= 8, "the chain word has two 32-bit halves");

// Makes the whole block one free span. Zeroing the header also wipes the chain link, so callers
// set that afterwards. Offset 0 lies in the header, which lets 0 mean "no span" in the links.
void block_reset(StoreBlock* b) {
  std::memset(b->bytes, 0, kBlockHeader);
  uint8_t* p = b->bytes;
  put16(p + BH_FREE, kBlockSize - kBlockHeader);
  put16(p + BH_SPANS, 1);
  put16(p + BH_FIRST, kBlockHeader);
  uint8_t* span = p + kBlockHeader;
  put16(span, kBlockSize - kBlockHeader);
  put16(span + 2, 0);
  put16(span + 4, 0);
}

// Span fields: size, next, previous.
uint16_t span_size(const uint8_t* b, int o) { return get16(b + o); }
uint16_t span_next(const uint8_t* b, int o) { return get16(b + o + 2); }
uint16_t span_prev(const uint8_t* b, int o) { return get16(b + o + 4); }
// Writes this span's own fields only; the caller repoints the neighbours or BH_FIRST.
void set_span(uint8_t* b, int o, int size, int next, int prev) {
  put16(b + o, size);
  put16(b + o + 2, next);
  put16(b + o + 4, prev);
}
// Takes the span out of the list but leaves BH_SPANS and BH_FREE to the caller.
void span_unlink(uint8_t* b, int o) {
  const int next = span_next(b, o), prev = span_prev(b, o);
  if (prev) put16(b + prev + 2, next);
  else put16(b + BH_FIRST, next);
  if (next) put16(b + next + 4, prev);
}

// Cuts the n bytes off the span's end, so its header and links stay where they are: from a span at
// 100 of size 200, n = 50 gives a node at 250 and leaves a span of 150. The caller has checked
// that the span holds n bytes.
LineRef take_from(uint8_t* b, uint32_t block, int span, int n) {
  const int size = span_size(b, span);
  const int at = span + size - n;
  put16(b + BH_FREE, get16(b + BH_FREE) - n);
  // A remainder below kMinSpan is not kept as a span: it leaves the list and is counted as lost.
  if (size < n + kMinSpan) {
    put16(b + BH_LOST, get16(b + BH_LOST) + (size - n));
    put16(b + BH_SPANS, get16(b + BH_SPANS) - 1);
    span_unlink(b, span);
  } else {
    put16(b + span, size - n);
  }
  put16(b + BH_NODES, get16(b + BH_NODES) + 1);
  return {block, static_cast<uint16_t>(at)};
}

void set_next(uint8_t* n, LineRef to) {
  put32(n + LN_NEXT_BLOCK, to.block);
  put16(n + LN_NEXT, to.offset);
}
void set_prev(uint8_t* n, LineRef to) {
  put32(n + LN_PREV_BLOCK, to.block);
  put16(n + LN_PREV, to.offset);
}

// Room for n bytes in block i, or none.
LineRef take_in(Editor& e, uint32_t i, int n) {
  uint8_t* b = block_at(e, i);
  // A quick refusal by the totals. Enough bytes in total may still be scattered, so the spans are
  // then tried in turn and the first that fits is used.
  if (get16(b + BH_SPANS) == 0 || get16(b + BH_FREE) < n) return {};
  for (int o = get16(b + BH_FIRST); o; o = span_next(b, o))
    if (span_size(b, o) >= n) return take_from(b, i, o, n);
  return {};
}

// Sets both directions of the links. A none on either side is stored in the node but not followed,
// which is how text_start makes the two ends of the list.
void link_between(Editor& e, LineRef prev, LineRef r, LineRef next) {
  uint8_t* n = node_at(e, r);
  set_next(n, next);
  set_prev(n, prev);
  if (!prev.none()) set_next(node_at(e, prev), r);
  if (!next.none()) set_prev(node_at(e, next), r);
}

// The node takes its header, the text and a closing zero byte; line_unlink works out the same size
// to give it back. Writing the bare length leaves the line end bits at 0, and the links are not
// set until link_between.
LineRef new_node(Editor& e, const char* text, int length) {
  LineRef r = store_alloc(e, kNodeHeader + length + 1);
  if (r.none()) return r;
  uint8_t* n = node_at(e, r);
  put16(n + LN_LENGTH, length);
  if (length) std::memcpy(n + LN_TEXT, text, length);
  n[LN_TEXT + length] = 0;
  return r;
}

// A node in front of `before` without the line-count limit (a replaced line's new node).
LineRef insert_node(Editor& e, LineRef before, const char* text, int length) {
  LineRef r = new_node(e, text, length);
  if (r.none()) return r;
  link_between(e, node_prev(e, before), r, before);
  ++e.s.line_count;
  return r;
}

}  // namespace

// Text stored on the final line makes it a line of the text: a new final line follows.
static bool keep_final(Editor& e, LineRef r) {
  // Only text on the line just before the tail needs a new line behind it. On failure the text
  // itself is already stored; only the empty line is missing.
  if (node_length(e, r) == 0 || !is_tail(e, node_next(e, r))) return true;
  if (!line_insert(e, node_next(e, r), nullptr, 0).none()) return true;
  e.no_memory = true;
  return false;
}

uint8_t* node_at(const Editor& e, LineRef r) { return block_at(e, r.block) + r.offset; }

LineRef node_next(const Editor& e, LineRef r) {
  const uint8_t* n = node_at(e, r);
  return {get32(n + LN_NEXT_BLOCK), get16(n + LN_NEXT)};
}
LineRef node_prev(const Editor& e, LineRef r) {
  const uint8_t* n = node_at(e, r);
  return {get32(n + LN_PREV_BLOCK), get16(n + LN_PREV)};
}
// Length and line end share one 16-bit word, the length in the low bits, so each is masked or
// shifted out.
int node_length(const Editor& e, LineRef r) { return get16(node_at(e, r) + LN_LENGTH) & kLengthMask; }
int node_line_end(const Editor& e, LineRef r) { return get16(node_at(e, r) + LN_LENGTH) >> kLineEndShift; }
void node_set_line_end(Editor& e, LineRef r, int line_end) {
  uint8_t* n = node_at(e, r);
  put16(n + LN_LENGTH, (get16(n + LN_LENGTH) & kLengthMask) | line_end << kLineEndShift);
}
const char* node_text(const Editor& e, LineRef r) {
  return reinterpret_cast<const char*>(node_at(e, r) + LN_TEXT);
}
bool is_tail(const Editor& e, LineRef r) { return get32(node_at(e, r) + LN_NEXT_BLOCK) == kNoBlock; }

// Does not check for the ends of the list: the caller must know that the steps stay inside it.
LineRef line_step(const Editor& e, LineRef from, int steps) {
  LineRef r = from;
  for (; steps > 0; --steps) r = node_next(e, r);
  for (; steps < 0; ++steps) r = node_prev(e, r);
  return r;
}
LineRef first_line(const Editor& e) { return node_next(e, e.head()); }

// 0 brings back the full limit. Lowering it frees nothing; it only stops further blocks.
void store_set_block_limit(uint32_t blocks) { g_block_limit = blocks ? std::min(blocks, kMaxBlocks) : kMaxBlocks; }

uint64_t store_byte_limit() { return uint64_t{g_block_limit} * kBlockSize; }

bool store_add_block(Editor& e) {
  EditorState& s = e.s;
  if (s.block_count >= g_block_limit) return false;
  if (s.block_count == s.block_capacity) {
    // The table doubles as the text grows: never more than twice the blocks in use.
    const uint32_t capacity = std::min(std::max<uint32_t>(16, s.block_capacity * 2), kMaxBlocks);
    // The old table is let go only once the new one exists, so a failure here leaves the store as
    // it was.
    auto** table = new (std::nothrow) StoreBlock*[capacity];
    if (!table) return false;
    if (s.block_count) std::memcpy(table, s.blocks, s.block_count * sizeof *table);
    delete[] s.blocks;
    s.blocks = table;
    s.block_capacity = capacity;
  }
  auto* b = new (std::nothrow) StoreBlock;
  if (!b) return false;
  block_reset(b);
  set_chain_next(b, nullptr);
  const uint32_t i = s.block_count;
  if (i > 0) set_chain_next(s.blocks[i - 1], b);
  else s.first_block = b;
  s.blocks[i] = b;
  ++s.block_count;
  return true;
}

// Needs at least one block, which text_start provides, and an n that fits an empty block, since a
// fresh block is cut without a check.
LineRef store_alloc(Editor& e, int n) {
  EditorState& s = e.s;
  // The newest block first: a text being read fills it line by line. Then a few of the
  // older ones in turn, for the room edits gave back.
  const uint32_t last = s.block_count - 1;
  if (LineRef r = take_in(e, last, n); !r.none()) return r;
  for (int k = 0; k < kLookBack && last > 0; ++k) {
    // The rover carries on from call to call, and the modulus leaves out the newest block, already
    // tried. With 10 blocks and the rover at 7, blocks 7, 8, 0 and 1 are looked at.
    const uint32_t i = s.alloc_rover++ % last;
    if (LineRef r = take_in(e, i, n); !r.none()) return r;
  }
  if (store_add_block(e)) return take_from(block_at(e, s.block_count - 1), s.block_count - 1, kBlockHeader, n);
  // At the bound, or the host gave no more: every block is looked at before giving up.
  for (uint32_t i = 0; i < last; ++i)
    if (LineRef r = take_in(e, i, n); !r.none()) return r;
  return {};
}

// n must be the size the node was allocated with. The span list is kept in offset order, so the
// neighbours that can be merged are the ones the search finds. A block left without nodes stays in
// the store.
void store_free(Editor& e, LineRef r, int n) {
  uint8_t* b = block_at(e, r.block);
  const int o = r.offset;
  put16(b + BH_NODES, get16(b + BH_NODES) - 1);
  if (get16(b + BH_SPANS) == 0) {
    if (n >= kMinSpan) {
      set_span(b, o, n, 0, 0);
      put16(b + BH_FIRST, o);
      put16(b + BH_SPANS, 1);
      // Set, not added to: with no spans in the block, these n bytes are all that can be handed
      // out.
      put16(b + BH_FREE, n);
    } else {
      put16(b + BH_LOST, get16(b + BH_LOST) + n);
    }
    return;
  }
  put16(b + BH_FREE, get16(b + BH_FREE) + n);
  int prev = 0, next = get16(b + BH_FIRST);
  while (next && next < o) {
    prev = next;
    next = span_next(b, next);
  }
  auto drop_span = [&] { put16(b + BH_SPANS, get16(b + BH_SPANS) - 1); };
  // The freed bytes join the span before them and may close the gap to the next one. Spans at 100
  // (size 50) and 180 (size 40) with 30 bytes freed at 150 become one span at 100 of size 120, and
  // the span count drops by one.
  if (prev && prev + span_size(b, prev) == o) {
    put16(b + prev, span_size(b, prev) + n);
    if (next && prev + span_size(b, prev) == next) {
      put16(b + prev, span_size(b, prev) + span_size(b, next));
      span_unlink(b, next);
      drop_span();
    }
    return;
  }
  // The span's start moves down to the freed bytes, so both neighbours must point to the new
  // offset; the number of spans stays the same.
  if (next && o + n == next) {
    const int size = span_size(b, next), after = span_next(b, next);
    set_span(b, o, n + size, after, prev);
    if (prev) put16(b + prev + 2, o);
    else put16(b + BH_FIRST, o);
    if (after) put16(b + after + 4, o);
    return;
  }
  // Too small to stand alone and touching no span: the bytes move from the free count to the lost
  // one.
  if (n < kMinSpan) {
    put16(b + BH_FREE, get16(b + BH_FREE) - n);
    put16(b + BH_LOST, get16(b + BH_LOST) + n);
    return;
  }
  set_span(b, o, n, next, prev);
  if (prev) put16(b + prev + 2, o);
  else put16(b + BH_FIRST, o);
  if (next) put16(b + next + 4, o);
  put16(b + BH_SPANS, get16(b + BH_SPANS) + 1);
}

void store_release(Editor& e) {
  EditorState& s = e.s;
  for (uint32_t i = 0; i < s.block_count; ++i) delete s.blocks[i];
  delete[] s.blocks;
  s.blocks = nullptr;
  s.block_count = s.block_capacity = s.alloc_rover = 0;
  s.first_block = nullptr;
}

// Empties the store for a new text but keeps the first block, so memory is asked for only when
// there is no block yet. The result is a head, one empty final line and a tail; line_count leaves
// out the head and the tail.
bool text_start(Editor& e) {
  for (uint32_t i = 1; i < e.s.block_count; ++i) {
    delete e.s.blocks[i];
    e.s.blocks[i] = nullptr;
  }
  e.s.alloc_rover = 0;
  if (e.s.block_count == 0) {
    if (!store_add_block(e)) return false;
  } else {
    e.s.block_count = 1;
    block_reset(e.s.blocks[0]);
    set_chain_next(e.s.blocks[0], nullptr);
  }
  EditorState& s = e.s;
  const LineRef head = new_node(e, nullptr, 0);
  const LineRef final_line = new_node(e, nullptr, 0);
  const LineRef tail = new_node(e, nullptr, 0);
  // Each call leaves the next link none, and the following call fills it in through its `prev`.
  link_between(e, LineRef{}, head, LineRef{});
  link_between(e, head, final_line, LineRef{});
  link_between(e, final_line, tail, LineRef{});
  s.head = head.packed();
  s.tail = tail.packed();
  s.current = final_line.packed();
  s.line_count = 1;
  s.current_line = s.top_line = s.scroll_column = 0;
  s.cursor_column = s.window_column = s.window_row = 1;
  s.block_first_line = s.block_last_line = s.block_first_column = s.block_last_column = -1;
  s.block_mode = s.block_shown = 0;
  s.insert_mode = 1;
  s.modified = 0;
  if (s.line_buffer) buf_set_length(e, 0);
  return true;
}

// Returns none at kMaxLines as well as when the store is full.
LineRef line_insert(Editor& e, LineRef before, const char* text, int length) {
  if (e.s.line_count >= kMaxLines) return {};
  return insert_node(e, before, text, length);
}

// Both neighbours are written to, so r must not be the head or the tail. The current line is not
// moved here: callers that remove it set another.
void line_unlink(Editor& e, LineRef r) {
  const LineRef prev = node_prev(e, r), next = node_next(e, r);
  const int n = kNodeHeader + node_length(e, r) + 1;
  set_next(node_at(e, prev), next);
  set_prev(node_at(e, next), prev);
  store_free(e, r, n);
  --e.s.line_count;
}

// Copies `count` lines to the clipboard, removes them, or does both, by `mode`. The lines from
// `first` on must all exist before the tail.
bool lines_take(Editor& e, LineRef first, int count, int mode) {
  if (count <= 0) return false;
  if (mode != TAKE_DELETE) {
    // Each row takes a 2-byte length, its text and a zero byte: "ab" and an empty line need 2 + 5
    // + 3 = 10. The first 2 are spare and keep clipboard_next's read of a length behind the last
    // row inside the buffer.
    uint64_t bytes = 2;
    LineRef r = first;
    for (int i = 0; i < count; ++i, r = node_next(e, r)) bytes += node_length(e, r) + 3;
    // The old clipboard goes before the new one is allocated, so on failure it is lost while the
    // text is untouched.
    clipboard_free(e);
    EditClipboard* c = clipboard_new(count, 0, bytes);
    if (!c) return false;
    char* out = c->data();
    r = first;
    for (int i = 0; i < count; ++i, r = node_next(e, r)) {
      const int n = node_length(e, r);
      put16(reinterpret_cast<uint8_t*>(out), n);
      std::memcpy(out + 2, node_text(e, r), n);
      out[2 + n] = 0;
      out += n + 3;
    }
    e.s.clipboard = c;
    if (mode == TAKE_COPY) return true;
  }
  LineRef after = line_step(e, first, count);
  if (is_tail(e, after)) {
    // The final empty line is always there.
    after = insert_node(e, after, nullptr, 0);
    if (after.none()) return false;
  }
  LineRef r = first;
  for (int i = 0; i < count; ++i) {
    // Read before the unlink, because freeing may write span fields over the node.
    const LineRef next = node_next(e, r);
    line_unlink(e, r);
    r = next;
  }
  e.set_current(after);
  return true;
}

// Writes the edited line buffer back to its node. Bit 0 of `modified` marks a buffer not yet
// stored; the other bits are kept. Trailing spaces are dropped unless the file is binary.
bool store_current(Editor& e) {
  if (!(e.s.modified & 1)) return true;
  int n = buf_length(e);
  const char* text = buf_text(e);
  if (!e.s.binary)
    while (n > 0 && text[n - 1] == ' ') --n;
  buf_set_length(e, n);
  const LineRef cur = e.current();
  // With the same length the text is overwritten in place, and the links and line end stay as they
  // are.
  if (n == node_length(e, cur)) {
    std::memcpy(node_at(e, cur) + LN_TEXT, text, n);
    e.s.modified &= ~1;
    return keep_final(e, cur);
  }
  // The new node is made first: with the store full the old line stays.
  const LineRef r = insert_node(e, node_next(e, cur), text, n);
  if (r.none()) {
    e.no_memory = true;
    return false;
  }
  // The new node starts without a line end, so the old one's is carried over before that node is
  // freed.
  node_set_line_end(e, r, node_line_end(e, cur));
  line_unlink(e, cur);
  e.set_current(r);
  e.s.modified &= ~1;
  return keep_final(e, r);
}

// Overwrites the buffer and clears its mark, so edits still wanted must go through store_current
// first.
void load_current(Editor& e) {
  const LineRef cur = e.current();
  const int n = node_length(e, cur);
  std::memcpy(buf_text(e), node_text(e, cur), n);
  buf_set_length(e, n);
  e.s.modified &= ~1;
}

void clipboard_free(Editor& e) {
  ::operator delete(e.s.clipboard, std::nothrow);
  e.s.clipboard = nullptr;
}

// The rows lie directly behind the struct in one allocation and are not initialised. The caller
// fills them and puts the pointer into the editor state.
EditClipboard* clipboard_new(int rows, int width, uint64_t bytes) {
  void* p = ::operator new(sizeof(EditClipboard) + bytes, std::nothrow);
  if (!p) return nullptr;
  auto* c = static_cast<EditClipboard*>(p);
  c->rows = static_cast<uint32_t>(rows);
  c->width = static_cast<uint32_t>(width);
  c->bytes = bytes;
  return c;
}

// Without a row it starts at the first; otherwise it steps over the text, its zero byte and the
// next length. It does not notice the end, so the caller must count the rows.
ClipRow clipboard_next(const EditClipboard& c, const ClipRow* row) {
  const char* p = (row ? row->text + row->length + 1 : c.data()) + 2;
  return {p, get16(reinterpret_cast<const uint8_t*>(p - 2))};
}
