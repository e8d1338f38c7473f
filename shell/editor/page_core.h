// Paging through a file too large to hold: rows found by scanning from a known row start,
// forward or backward, through a reader of byte ranges, so that a step costs the bytes it
// passes and never the file's size.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Byte ranges of one file.
class PageReader {
 public:
  virtual ~PageReader() = default;
  virtual int64_t size() const = 0;
  // Up to `n` bytes at `at` into `out`: the count read (short only at the end), <0 on an error.
  virtual int read(int64_t at, char* out, int n) = 0;
  // Where bytes other than the zeros of a hole may begin, at or after `at`.
  virtual int64_t next_data(int64_t at) { return at; }
};

// A row is a line up to its LF (a CR before it dropped), or `max_line` bytes of a longer one;
// in a binary file every 64 bytes. After the last comes one empty row at the file's end, as
// the editor ends every text with an empty line.
struct PageFormat {
  bool binary = false;
  int max_line = 2047;
  int tab = 8;
  // UTF-8 text: a search without case folds its Latin, Greek and Cyrillic letters too, and
  // words are made of them.
  bool utf8 = false;
};

// How far back a row's line start is looked for; a line longer than this is cut where the
// look stopped.
constexpr int kPageBackLimit = 1 << 16;

class Pager {
 public:
  Pager(PageReader& reader, PageFormat format) : r_(reader), f_(format) {}
  int64_t size() const { return r_.size(); }
  const PageFormat& format() const { return f_; }
  // The start of the row after the one at `start`; -1 when `start` is the last row.
  int64_t next_row(int64_t start);
  // The start of the row before the one at `start` (0 < start <= size).
  int64_t prev_row(int64_t start);
  int64_t last_row() { return size(); }
  // The row's text as shown: no line end, tabs as spaces to the next stop.
  std::string row_text(int64_t start);
  // The first match at or after `from`: its offset, -1 when none, -2 on a read error.
  int64_t find(int64_t from, std::string_view needle, bool whole_word, bool match_case);
  // The column (from 0) at which the byte at `at` of the row at `start` is shown.
  int column_of(int64_t start, int64_t at);
  // Reads failed at some point: what is shown may be short.
  bool failed() const { return failed_; }

 private:
  // The byte at `at`, -1 past the end or on an error; served from a small window.
  int byte_at(int64_t at);
  bool fill(int64_t at);
  PageReader& r_;
  PageFormat f_;
  std::vector<char> search_buf_;
  std::vector<char> win_;
  int64_t win_at_ = -1;
  bool failed_ = false;
};

// A file is shown as binary when its first bytes hold a CR not before an LF, or a line longer
// than `max_line`.
bool page_looks_binary(PageReader& reader, int max_line);

// The bytes of a string, as a reader.
class MemoryReader : public PageReader {
 public:
  explicit MemoryReader(std::string_view bytes) : b_(bytes) {}
  int64_t size() const override { return static_cast<int64_t>(b_.size()); }
  int read(int64_t at, char* out, int n) override;

 private:
  std::string_view b_;
};
