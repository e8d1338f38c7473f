// Loading a file into the text (line ends, tabs, the binary fallback) and saving the text.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "cp866.h"
#include "dos.h"
#include "editor_internal.h"
#include "msg_box.h"
#include "text_codes.h"

namespace {

constexpr int kReadBuffer = 32000;
constexpr int kWriteBuffer = 32768;

// Fixed texts of the loader, the same in every language.
constexpr const char* kBinaryAccepted = " Binary file accepted ";
constexpr const char* kTooLong = "   Too long string found.   @  Accepted as binary file  ";

int map_error(int dos_error) {
  switch (-dos_error) {
    case DOS_E_ACCESS_DENIED: return ED_DENIED;
    case DOS_E_TOO_MANY_OPEN: return ED_NO_HANDLE;
    case DOS_E_FILE_EXISTS: return ED_EXISTS;
    case DOS_E_FILE_NOT_FOUND:
    case DOS_E_PATH_NOT_FOUND: return ED_NOT_FOUND;
    case DOS_E_NO_MEMORY: return ED_NO_MEMORY;
    default: return ED_IO_ERROR;
  }
}

// The file's bytes, chunk by chunk, into lines in front of the final line.
class Loader {
 public:
  Loader(Editor& e, int handle, char* line, char* buffer, int size)
      : e_(e), h_(handle), line_(line), buf_(buffer), size_(size), max_(e.s.max_line_length) {}

  // 0, ED_NO_MEMORY, ED_IO_ERROR; `binary_message` set when the text is not a text file.
  int text(const char*& binary_message) {
    bool prev_cr = false, pending = false, seen_end = false;
    for (;;) {
      const int n = dos_read(h_, buf_, size_);
      if (n < 0) return ED_IO_ERROR;
      if (n == 0) break;
      for (int i = 0; i < n; ++i) {
        // A run of bytes that are only copied goes in one piece.
        if (!prev_cr && !special(buf_[i])) {
          const int stop = std::min(n, i + (max_ - k_));
          const int j = plain_run_end(i + 1, stop);
          std::memcpy(line_ + k_, buf_ + i, static_cast<size_t>(j - i));
          k_ += j - i;
          i = j - 1;
          pending = true;
          if (k_ >= max_) {
            binary_message = kTooLong;
            return 0;
          }
          continue;
        }
        const uint8_t c = static_cast<uint8_t>(buf_[i]);
        if (prev_cr) {
          prev_cr = false;
          if (c == '\n') continue;
          binary_message = kBinaryAccepted;
          return 0;
        }
        if (c == '\r' || c == '\n') {
          if (!seen_end) e_.s.line_end = c == '\r' ? LINE_END_CRLF : LINE_END_LF;
          seen_end = true;
          if (!emit(c == '\r' ? LE_CRLF : LE_LF)) return ED_NO_MEMORY;
          prev_cr = c == '\r';
          pending = false;
          continue;
        }
        pending = true;
        if (c >= 0x80 && e_.s.codes) {
          // A UTF-8 text: the bytes of one character make one code.
          cut_[cut_length_++] = static_cast<char>(c);
          char32_t ch = 0;
          const int n = utf8_decode({cut_, static_cast<size_t>(cut_length_)}, ch);
          // The file was found valid before: anything else is a character it cannot have.
          if (n != 0 || cut_length_ == 4) {
            const int code = n > 0 ? e_.s.codes->code_of(ch, false) : -1;
            line_[k_++] = code >= 0 ? static_cast<char>(code) : '?';
            cut_length_ = 0;
          }
        } else if (c == '\t') {
          const int to = e_.s.tab_size * (k_ / e_.s.tab_size + 1);
          while (k_ < to && k_ < max_) line_[k_++] = ' ';
        } else {
          line_[k_++] = static_cast<char>(c);
        }
        if (k_ >= max_) {
          binary_message = kTooLong;
          return 0;
        }
      }
    }
    // A CR that ends the file has no LF after it.
    if (prev_cr) {
      binary_message = kBinaryAccepted;
      return 0;
    }
    if (pending) {
      e_.s.open_end = 1;
      e_.s.open_end_hash = line_hash(line_, k_);
      if (!emit()) return ED_NO_MEMORY;
    }
    return 0;
  }

  // Every 64 bytes one line; the rest after the last full 64 is the last line.
  int binary() {
    int fill = 0;
    for (;;) {
      const int n = dos_read(h_, buf_, size_);
      if (n < 0) return ED_IO_ERROR;
      if (n == 0) break;
      for (int i = 0; i < n; ++i) {
        line_[fill++] = buf_[i];
        if (fill == kBinaryLine) {
          k_ = fill;
          if (!emit()) return ED_NO_MEMORY;
          fill = 0;
        }
      }
    }
    k_ = fill;
    if (fill && !emit()) return ED_NO_MEMORY;
    return 0;
  }

 private:
  // A byte the text loop looks at: a line end, a tab, or one of a UTF-8 character.
  bool special(char byte) const {
    const auto c = static_cast<uint8_t>(byte);
    return c == '\r' || c == '\n' || c == '\t' || (c >= 0x80 && e_.s.codes);
  }

  // Where the bytes from `i` on stop being only copied (at most `stop`): eight at a time
  // while none of them is a line end, a tab or (in a UTF-8 text) above 0x7F.
  int plain_run_end(int i, int stop) const {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    auto has_zero = [](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    const uint64_t high = e_.s.codes ? kHigh : 0;
    for (; i + 8 <= stop; i += 8) {
      uint64_t x;
      std::memcpy(&x, buf_ + i, 8);
      if (has_zero(x ^ kOnes * '\n') | has_zero(x ^ kOnes * '\r') | has_zero(x ^ kOnes * '\t') | (x & high)) break;
    }
    while (i < stop && !special(buf_[i])) ++i;
    return i;
  }

  bool emit(int line_end = LE_TEXT) {
    const LineRef r = line_insert(e_, e_.current(), line_, k_);
    k_ = 0;
    if (r.none()) return false;
    node_set_line_end(e_, r, line_end);
    return true;
  }

  Editor& e_;
  int h_;
  char* line_;
  char* buf_;
  int size_;
  int max_;
  int k_ = 0;
  char cut_[4] = {};  // the bytes of a character read so far
  int cut_length_ = 0;
};

// Reads the file once to tell a UTF-8 text; the file is back at its start after it. Files
// beyond what the store can hold are left as bytes: their load fails anyway.
TextCodes* sniff(int handle, char* buffer, int size) {
  Utf8Sniffer sniffer;
  int64_t total = 0;
  for (;;) {
    const int n = dos_read(handle, buffer, size);
    if (n <= 0) break;
    total += n;
    if (static_cast<uint64_t>(total) > store_byte_limit()) {
      sniffer.feed("\xff");
      break;
    }
    sniffer.feed({buffer, static_cast<size_t>(n)});
  }
  TextCodes* codes = sniffer.finish();
  if (dos_seek(handle, 0, DOS_SEEK_SET) != 0) {
    delete codes;
    return nullptr;
  }
  return codes;
}

// Writes through a buffer; false on a write error or a short write (a full disk).
class Writer {
 public:
  Writer(int handle, char* buffer) : h_(handle), buf_(buffer) {}
  bool put(const char* p, int n) {
    while (n > 0) {
      const int room = std::min(n, kWriteBuffer - fill_);
      std::memcpy(buf_ + fill_, p, room);
      fill_ += room;
      p += room;
      n -= room;
      if (fill_ == kWriteBuffer && !flush()) return false;
    }
    return true;
  }
  bool flush() {
    if (fill_ == 0) return true;
    const int w = dos_write(h_, buf_, fill_);
    const bool ok = w == fill_;
    fill_ = 0;
    return ok;
  }

 private:
  int h_;
  char* buf_;
  int fill_ = 0;
};

}  // namespace

uint64_t line_hash(const char* text, int length) {
  uint64_t h = 14695981039346656037ull;
  for (int i = 0; i < length; ++i) h = (h ^ static_cast<uint8_t>(text[i])) * 1099511628211ull;
  return h;
}

namespace {

// Which name a file's stamp was taken under.
uint64_t name_hash(const char* path) {
  const std::string_view name = path ? path : "";
  return line_hash(name.data(), static_cast<int>(name.size()));
}

}  // namespace

int text_load(Editor& e, const char* path) {
  const int h = dos_open(path ? path : "", DOS_OPEN_READ);
  if (h < 0) return map_error(h);
  std::unique_ptr<char[]> line(new (std::nothrow) char[e.s.max_line_length + 1]);
  std::unique_ptr<char[]> buffer;
  int size = kReadBuffer;
  for (; size >= 4000 && !buffer; size /= 2) buffer.reset(new (std::nothrow) char[size]);
  if (!line || !buffer) {
    dos_close(h);
    return ED_NO_MEMORY;
  }
  size *= 2;  // the loop halved it once more after the allocation
  e.s.stamp_known = dos_handle_stamp(h, e.s.file_stamp) == 0;
  e.s.stamp_name = name_hash(path);
  // Every byte of a file takes at least a byte of the store: one past the bound is not read.
  if (e.s.stamp_known && static_cast<uint64_t>(e.s.file_stamp.size) > store_byte_limit()) {
    dos_close(h);
    return ED_NO_MEMORY;
  }
  e.s.binary = 0;
  e.s.open_end = 0;
  e.s.line_end = LINE_END_CRLF;
  codes_drop(e);
  e.s.codes = sniff(h, buffer.get(), size);
  Loader text(e, h, line.get(), buffer.get(), size);
  const char* binary_message = nullptr;
  int r = text.text(binary_message);
  if (r == 0 && binary_message) {
    msg_box(&alert_spec, binary_message, "  Ok  ", 0);
    text_start(e);
    codes_drop(e);
    e.s.binary = 1;
    if (dos_seek(h, 0, DOS_SEEK_SET) != 0) r = ED_IO_ERROR;
    else r = Loader(e, h, line.get(), buffer.get(), size).binary();
  }
  dos_close(h);
  if (r == 0) e.set_current(first_line(e));
  else codes_drop(e);
  return r;
}

void codes_drop(Editor& e) {
  delete e.s.codes;
  e.s.codes = nullptr;
}

int save_link_check(std::string_view name) {
  const int kind = dos_save_kind(name);
  if (kind == DOS_SAVE_LINK_GONE) return ED_LINK_GONE;
  if (kind == DOS_SAVE_LINK_LOCKED) return ED_LINK_LOCKED;
  return 0;
}

int save_create(std::string_view name, uint16_t save_mode) {
  // The attributes of a file that is there go to its new version.
  const int attr = dos_get_attr(name);
  if (attr < 0 && attr != -DOS_E_FILE_NOT_FOUND && attr != -DOS_E_PATH_NOT_FOUND) return map_error(attr);
  if (attr >= 0 && (attr & DOS_A_DIR)) return ED_DENIED;
  if (attr < 0 && !(save_mode & SAVE_CREATE)) return ED_NOT_FOUND;
  const uint8_t keep = attr >= 0 ? static_cast<uint8_t>(attr & ~DOS_A_RDONLY) : DOS_A_ARCHIVE;
  const int h = dos_create_edited(name, keep, save_mode & SAVE_NEW_ONLY);
  if (h < 0) return map_error(h);
  if (attr >= 0 && dos_keep_mode(h) != 0) {
    dos_discard(h);
    return ED_DENIED;
  }
  return h;
}

int text_save(Editor& e, const char* path, uint16_t save_mode) {
  const std::string_view name = path ? path : "";
  if (const int r = save_link_check(name)) return r;
  // Another program's version of the file is not written over unasked.
  if (e.s.stamp_known && e.s.stamp_name == name_hash(path) &&
      !(save_mode & (SAVE_NEW_ONLY | SAVE_ANY_VERSION))) {
    DosFileStamp now;
    if (dos_file_stamp(name, now) != 0 || !(now == e.s.file_stamp)) return ED_CHANGED;
  }
  const int h = save_create(name, save_mode);
  if (h < 0) return h;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kWriteBuffer]);
  auto fail = [&](int r) {
    dos_discard(h);
    return r;
  };
  if (!buffer) return fail(ED_NO_MEMORY);
  Writer out(h, buffer.get());
  // Each line ends as it was read; a line the user made as the text's first line did.
  static constexpr char kCrLf[] = "\r\n";
  const int text_end = e.s.line_end == LINE_END_LF ? LE_LF : LE_CRLF;
  LineRef r = first_line(e);
  std::string utf8;
  for (int i = 0; i + 1 < e.s.line_count; ++i, r = node_next(e, r)) {
    const char* text = node_text(e, r);
    const int length = node_length(e, r);
    const int kind = node_line_end(e, r) == LE_TEXT ? text_end : node_line_end(e, r);
    int end_length = e.s.binary ? 0 : kind == LE_LF ? 1 : 2;
    // A last line the file had without a line end stays so while the user leaves it alone.
    if (i + 2 == e.s.line_count && e.s.open_end && line_hash(text, length) == e.s.open_end_hash)
      end_length = 0;
    std::string_view line(text, static_cast<size_t>(length));
    if (e.s.codes) {
      utf8.clear();
      e.s.codes->append_utf8(utf8, line);
      line = utf8;
    }
    if (!out.put(line.data(), static_cast<int>(line.size())) ||
        !out.put(kind == LE_LF ? kCrLf + 1 : kCrLf, end_length))
      return fail(ED_IO_ERROR);
  }
  if (!out.flush() || dos_commit(h) != 0) return fail(ED_IO_ERROR);
  const int c = dos_close(h);
  if (c < 0) return map_error(c);
  e.s.stamp_known = dos_file_stamp(name, e.s.file_stamp) == 0;
  e.s.stamp_name = name_hash(path);
  return 0;
}
