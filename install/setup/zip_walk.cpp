// The archive test and the walk over the central directory.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "hostfs.h"
#include "zip.h"
#include "zip_format.h"

namespace {

bool read_at(FILE* f, uint64_t offset, uint8_t* out, size_t n) {
  return host_seek(f, offset) && std::fread(out, 1, n, f) == n;
}

// Finds the end record by windows of zip_search_window bytes moving back from the file's end;
// returns its offset and its directory offset, or -1.
int64_t find_end_record(FILE* f, uint64_t file_size, uint32_t& dir_offset) {
  std::array<uint8_t, zip_search_window> win;
  uint64_t win_end = file_size;
  for (;;) {
    uint64_t win_start = win_end > win.size() ? win_end - win.size() : 0;
    if (win_start == 0) win_end = std::min<uint64_t>(file_size, win.size());
    size_t len = static_cast<size_t>(win_end - win_start);
    if (!read_at(f, win_start, win.data(), len)) return -1;
    for (size_t i = len >= end_record::size ? len - end_record::size + 1 : 0; i-- > 0;) {
      if (le32(&win[i]) == sig_end) {
        dir_offset = le32(&win[i + end_record::dir_offset]);
        return static_cast<int64_t>(win_start + i);
      }
    }
    if (win_start == 0) return -1;
    win_end -= zip_search_window - end_record::size;
  }
}

// Makes at least n unread bytes available when the directory holds them; false on a read error.
bool fill(ZipWalker& w, size_t n, bool& read_error) {
  if (w.buffer.size() - w.pos >= n || w.next_read >= w.dir_end) return true;
  w.buffer.erase(w.buffer.begin(), w.buffer.begin() + static_cast<std::ptrdiff_t>(w.pos));
  w.pos = 0;
  size_t have = w.buffer.size();
  // An entry larger than the window (names, extras and comments of up to 64 KiB each) widens it.
  const size_t window = std::max(zip_dir_window, n);
  size_t more = static_cast<size_t>(std::min<uint64_t>(window - have, w.dir_end - w.next_read));
  w.buffer.resize(have + more);
  if (!read_at(w.file, w.next_read, w.buffer.data() + have, more)) {
    read_error = true;
    return false;
  }
  w.next_read += more;
  return true;
}

int load_entry(ZipWalker& w) {
  bool read_error = false;
  auto avail = [&](size_t n) { return fill(w, n, read_error) && w.buffer.size() - w.pos >= n; };
  if (!avail(4)) return read_error ? ZIP_WALK_INPUT : ZIP_WALK_MALFORMED;
  uint32_t sig = le32(&w.buffer[w.pos]);
  if (sig == sig_end) return ZIP_WALK_END;
  if (sig != sig_central) return ZIP_WALK_MALFORMED;
  if (!avail(central::size)) return read_error ? ZIP_WALK_INPUT : ZIP_WALK_MALFORMED;
  const uint8_t* p = &w.buffer[w.pos];
  size_t name_len = le16(p + central::name_len);
  size_t entry = central::size + name_len + le16(p + central::extra_len) + le16(p + central::comment_len);
  if (!avail(entry)) return read_error ? ZIP_WALK_INPUT : ZIP_WALK_MALFORMED;
  p = &w.buffer[w.pos];
  ZipMember& m = w.member;
  m = ZipMember{};
  m.name.assign(reinterpret_cast<const char*>(p + central::size), name_len);
  std::replace(m.name.begin(), m.name.end(), '/', '\\');
  m.flags = le16(p + central::flags);
  m.method = le16(p + central::method);
  m.date_time = le32(p + central::date_time);
  m.crc = le32(p + central::crc);
  m.compressed_size = le32(p + central::compressed);
  m.size = le32(p + central::uncompressed);
  m.header_offset = le32(p + central::header_offset);
  m.attributes = p[central::host] == 0 ? p[central::external_attr] : 0;
  w.pos += entry;
  return ZIP_WALK_OK;
}

}  // namespace

ZipWalker::~ZipWalker() { zip_close(*this); }

bool zip_is_archive(std::string_view path) {
  std::string lower(path);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.find('.') == std::string::npos || lower.find(".exe") != std::string::npos) return false;
  if (host_is_dir(path)) return false;
  FILE* f = host_open_read(path);
  if (!f) return false;
  std::array<uint8_t, 10> head;
  bool ok = std::fread(head.data(), 1, head.size(), f) == head.size() && le32(head.data()) == sig_local;
  std::fclose(f);
  return ok;
}

int zip_open(std::string_view path, ZipWalker& w) {
  zip_close(w);
  w.file = host_open_read(path);
  if (!w.file) return ZIP_WALK_INPUT;
  int64_t file_size = host_file_size(w.file);
  uint32_t dir_offset = 0;
  int64_t end_at = file_size < 0 ? -1 : find_end_record(w.file, static_cast<uint64_t>(file_size), dir_offset);
  if (end_at < 0) {
    zip_close(w);
    return ZIP_WALK_INPUT;
  }
  if (dir_offset > static_cast<uint64_t>(end_at)) {
    zip_close(w);
    return ZIP_WALK_MALFORMED;
  }
  w.open = true;
  w.next_read = dir_offset;
  w.dir_end = static_cast<uint64_t>(end_at) + 4;
  w.buffer.reserve(static_cast<size_t>(std::min<uint64_t>(zip_dir_window, w.dir_end - dir_offset)));
  int r = load_entry(w);
  if (w.next_read >= w.dir_end && w.file) {
    std::fclose(w.file);  // the whole directory is in memory
    w.file = nullptr;
  }
  if (r != ZIP_WALK_OK) zip_close(w);
  return r;
}

int zip_next(ZipWalker& w) {
  if (!w.open) return ZIP_WALK_END;
  int r = load_entry(w);
  if (r != ZIP_WALK_OK) zip_close(w);
  return r;
}

void zip_close(ZipWalker& w) {
  if (w.file) std::fclose(w.file);
  w.file = nullptr;
  w.buffer.clear();
  w.buffer.shrink_to_fit();
  w.pos = 0;
  w.open = false;
}
