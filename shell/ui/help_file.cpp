/*
 * Loads a help file's header and index, finds topic records by stored number and turns their
 * bodies into lines and links. A HelpFile has to be opened first; its index then gives a record's
 * offset, help_read_topic splits the record into attributes, title and body, and help_layout
 * decodes the body. The keyword search repeats these steps page by page. Numbers are built from
 * single bytes, low byte first, so the host's byte order doesn't matter.
 */
#include "help_file.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

uint16_t word_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Leaves the file position just after the bytes read; help_read_topic goes on from there with the
// rest of the record.
bool read_at(std::FILE* f, long offset, void* buf, size_t n) {
  return std::fseek(f, offset, SEEK_SET) == 0 && std::fread(buf, 1, n, f) == n;
}

// A zero-terminated text of at most 79 characters out of `bytes`.
std::string title_text(const uint8_t* bytes, size_t n) {
  const void* end = std::memchr(bytes, 0, n);
  size_t len = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes) : n;
  return std::string(reinterpret_cast<const char*>(bytes), std::min<size_t>(len, 79));
}

}  // namespace

// 1 to 28000 move up, so 1 becomes 28001; larger numbers stay as they are up to 65535, and
// negative ones become 0.
uint16_t help_stored_number(int n) {
  if (n > 0 && n < HLP_NUMBER_BASE + 1) return static_cast<uint16_t>(n + HLP_NUMBER_BASE);
  return static_cast<uint16_t>(std::clamp(n, 0, 0xFFFF));
}

// `out` is written only on success; pass one that holds no open file, as its handle is replaced
// without being closed.
int help_file_open(const char* path, HelpFile& out) {
  std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return HLP_OPEN_FAILED;
  HelpFile h;
  h.file = f;
  auto fail = [&](int code) {
    std::fclose(f);
    return code;
  };
  if (std::fseek(f, 0, SEEK_END) != 0) return fail(HLP_READ_FAILED);
  h.length = std::ftell(f);
  if (h.length < 0 || !read_at(f, 0, h.header, sizeof h.header)) return fail(HLP_READ_FAILED);
  if (std::memcmp(h.header, "Help", 4) != 0) return fail(HLP_BAD_MAGIC);
  uint8_t count[HLP_COUNT_BYTES];
  if (!read_at(f, HLP_HEADER_BYTES, count, sizeof count)) return fail(HLP_READ_FAILED);
  size_t n = word_at(count);
  // A count the file cannot hold is a short read, found before anything is allocated.
  constexpr long kIndexStart = HLP_HEADER_BYTES + HLP_COUNT_BYTES;
  if (static_cast<long>(n * 6) > h.length - kIndexStart) return fail(HLP_READ_FAILED);
  std::vector<uint8_t> raw;
  try {
    raw.resize(n * 6);
    h.index.resize(n);
  } catch (const std::bad_alloc&) {
    return fail(HLP_NO_MEMORY);
  }
  if (n && !read_at(f, kIndexStart, raw.data(), raw.size())) return fail(HLP_READ_FAILED);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* e = raw.data() + i * 6;
    h.index[i].offset = static_cast<uint32_t>(e[0] | (e[1] << 8) | (e[2] << 16)) |
                        (static_cast<uint32_t>(e[3]) << 24);
    h.index[i].stored = word_at(e + 4);
  }
  // Walks back from the end, so with ascending numbers the lowest one above 28000 stays: 5, 28001,
  // 28003 give 28001.
  for (size_t i = n; i-- > 0 && h.index[i].stored > HLP_NUMBER_BASE;)
    h.default_topic = h.index[i].stored;
  out = std::move(h);
  return 0;
}

void help_file_close(HelpFile& f) {
  if (f.file) std::fclose(f.file);
  f.file = nullptr;
  f.index.clear();
}

// The binary search needs the index in ascending order of stored numbers.
const HelpIndexEntry* help_find(const HelpFile& f, uint16_t stored) {
  auto it = std::lower_bound(f.index.begin(), f.index.end(), stored,
                             [](const HelpIndexEntry& e, uint16_t n) { return e.stored < n; });
  if (it == f.index.end() || it->stored != stored || it->offset == 0) return nullptr;
  return &*it;
}

int help_read_topic(HelpFile& f, uint16_t stored, HelpTopic& out) {
  const HelpIndexEntry* e = help_find(f, stored);
  if (!e) return HLP_ABSENT;
  if (!f.file || e->offset > static_cast<uint32_t>(f.length)) return HLP_READ_FAILED;
  uint8_t head[HLP_TOPIC_HEADER_BYTES];
  if (!read_at(f.file, static_cast<long>(e->offset), head, sizeof head)) return HLP_READ_FAILED;
  long size = word_at(head + 4);
  // The size counts the 14 header bytes too, and at least one byte must follow them because
  // data[0] is read below without a check.
  if (size <= HLP_TOPIC_HEADER_BYTES) return HLP_READ_FAILED;
  // A record said to run past the end of the file keeps what the file holds.
  long rest = std::min<long>(size - HLP_TOPIC_HEADER_BYTES,
                             f.length - static_cast<long>(e->offset) - HLP_TOPIC_HEADER_BYTES);
  if (rest <= 0) return HLP_READ_FAILED;
  std::vector<uint8_t> data(static_cast<size_t>(rest));
  if (std::fread(data.data(), 1, data.size(), f.file) != data.size()) return HLP_READ_FAILED;

  HelpTopic t;
  t.stored = stored;
  t.next = word_at(head + 6);
  t.link_count = word_at(head + 8);
  t.height = head[10];
  t.width = head[11];
  size_t p = 0;
  if (data[p] == HLP_DEFAULT) {
    std::memcpy(t.attrs, f.header + 36, sizeof t.attrs);
    ++p;
  } else {
    if (data.size() < sizeof t.attrs) return HLP_READ_FAILED;
    std::memcpy(t.attrs, data.data(), sizeof t.attrs);
    p += sizeof t.attrs;
  }
  if (p < data.size() && data[p] == HLP_DEFAULT) {
    t.title = title_text(f.header + 42, HLP_HEADER_BYTES - 42);
    ++p;
  } else if (p < data.size()) {
    const void* z = std::memchr(data.data() + p, 0, data.size() - p);
    size_t end = z ? static_cast<size_t>(static_cast<const uint8_t*>(z) - data.data()) : data.size();
    t.title = title_text(data.data() + p, end - p);
    // Without a terminator `end` is the data size; the clamp keeps `p` from passing it, and the
    // body is empty.
    p = std::min(end + 1, data.size());
  }
  t.body.assign(data.begin() + static_cast<long>(p), data.end());
  out = std::move(t);
  return 0;
}

void help_layout(const HelpTopic& t, HelpPage& out) {
  out = HelpPage{};
  out.lines.emplace_back();
  const std::vector<uint8_t>& b = t.body;
  HelpLink* open = nullptr;  // the link still taking characters
  int open_left = 0;
  auto put = [&](char c) {
    std::string& line = out.lines.back();
    line += c;
    if (open) {
      open->text += c;
      ++open->length;
      if (--open_left == 0) open = nullptr;
    }
  };
  for (size_t i = 0; i < b.size(); ++i) {
    uint8_t c = b[i];
    if (c == HLP_END) break;
    if (c == HLP_LINE_END) {
      open = nullptr;
      out.lines.emplace_back();
    } else if (c == HLP_LINK) {
      // A link has five bytes before its text: code, length, colour and a two-byte target. With
      // the code at 10, the target is at 13 and 14 and the text starts at 15.
      if (i + 4 >= b.size()) break;
      HelpLink l{static_cast<int>(out.lines.size()) - 1,
                 static_cast<int>(out.lines.back().size()), 0, b[i + 2], word_at(&b[i + 3]), {}};
      int length = b[i + 1];
      i += 4;
      // A zero length must not open a link: put would count down from 0 to -1 and go on adding
      // characters to it.
      if (out.links.size() < t.link_count && length > 0) {
        out.links.push_back(std::move(l));
        // Adding to the vector may move its elements, so the pointer is taken anew after each
        // push.
        open = &out.links.back();
        open_left = length;
      } else {
        open = nullptr;
      }
    } else if (c == HLP_ESCAPE) {
      if (++i >= b.size()) break;
      put(static_cast<char>(b[i]));
    } else if (c < ' ') {
      // Codes 3 to 31 are runs of spaces. They pass through put singly, so a link with 3
      // characters left takes three spaces of a run of 5 and ends there.
      for (int k = 0; k < c; ++k) put(' ');
    } else {
      put(static_cast<char>(c));
    }
  }
}

bool help_word_matches(std::string_view link_text, std::string_view word) {
  auto significant = [](std::string_view s) {
    std::string out;
    for (char c : s)
      if (c != ' ' && out.size() < 16) out += c;
    return out;
  };
  // Case counts, and a word of blanks alone matches nothing.
  std::string w = significant(word);
  return !w.empty() && w == significant(link_text);
}

// The `seen` list ends a chain that loops, such as 28001 to 28002 and back. A page that can't be
// read ends the search with 0.
uint16_t help_keyword_target(HelpFile& f, uint16_t stored, std::string_view word) {
  std::vector<uint16_t> seen;
  while (stored && std::find(seen.begin(), seen.end(), stored) == seen.end()) {
    seen.push_back(stored);
    HelpTopic t;
    if (help_read_topic(f, stored, t) != 0) return 0;
    HelpPage page;
    help_layout(t, page);
    for (const HelpLink& l : page.links)
      if (help_word_matches(l.text, word)) return l.target;
    stored = t.next;
  }
  return 0;
}
