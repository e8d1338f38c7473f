// Extraction of one member: header checks, destination, decoding, CRC, date and time.
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "hostfs.h"
#include "zip.h"
#include "zip_codec.h"
#include "zip_format.h"

namespace {

uint32_t steady_ms() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t (*clock_ms)() = steady_ms;

// The running mark: an extraction in progress (a message pump may call in again) and the time
// it last pumped. A mark older than stale_ms is taken as left behind by a lost extraction.
constexpr uint32_t stale_ms = 30000;
bool running = false;
uint32_t last_pump = 0;

struct RunMark {
  bool held = false;
  RunMark() {
    uint32_t now = clock_ms();
    if (running && now - last_pump <= stale_ms) return;
    running = held = true;
    last_pump = now;
  }
  ~RunMark() {
    if (held) running = false;
  }
};

struct Files {
  FILE* archive = nullptr;
  FILE* dest = nullptr;
  ~Files() {
    if (archive) std::fclose(archive);
    if (dest) std::fclose(dest);
  }
};

struct LocalHeader {
  uint16_t flags, method;
  uint32_t date_time, crc;
  uint64_t compressed, size;
  uint64_t data_at;  // where the compressed data begins
  std::string name;
};

bool read_local_header(FILE* f, uint32_t offset, LocalHeader& out) {
  std::array<uint8_t, local::size> h;
  if (!host_seek(f, offset) || std::fread(h.data(), 1, h.size(), f) != h.size() ||
      le32(h.data()) != sig_local)
    return false;
  out.flags = le16(&h[local::flags]);
  out.method = le16(&h[local::method]);
  out.date_time = le32(&h[local::date_time]);
  out.crc = le32(&h[local::crc]);
  out.compressed = le32(&h[local::compressed]);
  out.size = le32(&h[local::uncompressed]);
  size_t name_len = le16(&h[local::name_len]);
  out.data_at = offset + local::size + name_len + le16(&h[local::extra_len]);
  out.name.assign(name_len, '\0');
  return std::fread(out.name.data(), 1, name_len, f) == name_len;
}

// The central entry of the member at header_offset, for sizes that follow the data.
bool find_member(std::string_view archive, uint32_t header_offset, ZipMember& out) {
  ZipWalker w;
  for (int r = zip_open(archive, w); r == ZIP_WALK_OK; r = zip_next(w)) {
    if (w.member.header_offset == header_offset) {
      out = w.member;
      return true;
    }
  }
  return false;
}

// The CRC that follows the data of a member with flag_descriptor, with or without the
// descriptor's own signature in front.
bool descriptor_matches(FILE* f, uint64_t offset, uint32_t crc) {
  std::array<uint8_t, 8> d{};
  if (!host_seek(f, offset)) return false;
  size_t n = std::fread(d.data(), 1, d.size(), f);
  if (n >= 4 && le32(d.data()) == crc) return true;
  return n == 8 && le32(d.data()) == sig_descriptor && le32(d.data() + 4) == crc;
}

void report_done(ZipProgress* progress) {
  if (!progress) return;
  int16_t word = 100;
  progress->report(word);
}

int decode(uint16_t method, uint16_t flags, ZipInput& in, ZipOutput& out, uint64_t size,
           bool size_known, uint64_t& consumed) {
  switch (method) {
    case 0: return zip_copy_stored(in, out);
    case 1: return zip_unshrink(in, out, size);
    case 6: return zip_explode(in, out, size, flags);
    default: return zip_inflate(in, out, size, size_known, consumed);
  }
}

}  // namespace

void zip_set_clock(uint32_t (*now_ms)()) { clock_ms = now_ms ? now_ms : steady_ms; }

void zip_note_pump() { last_pump = clock_ms(); }

int ZipInput::fill() {
  if (remaining == 0) return 0;
  size_t want = static_cast<size_t>(std::min<uint64_t>(block.size(), remaining));
  size_t n = std::fread(block.data(), 1, want, file);
  if (n < want && remaining != unknown) return -ZIP_CORRUPT;
  if (remaining != unknown) remaining -= n;
  read += n;
  len = n;
  next = 0;
  if (progress) progress->pump();
  zip_note_pump();
  if (total && progress) {
    int percent = static_cast<int>(std::min<uint64_t>(100, read * 100 / total));
    if (percent != last_percent) {
      last_percent = percent;
      int16_t word = static_cast<int16_t>(percent);
      progress->report(word);
      if (word == -1) return -ZIP_CANCELLED;
    }
  }
  return static_cast<int>(n);
}

bool ZipOutput::flush() {
  size_t n = pos - start;
  if (n && !failed) {
    crc = static_cast<uint32_t>(::crc32(crc, window.data() + start, static_cast<uInt>(n)));
    if (std::fwrite(window.data() + start, 1, n, file) != n) failed = true;
  }
  if (pos == window_size) pos = 0;
  start = pos;
  return !failed;
}

int zip_copy_stored(ZipInput& in, ZipOutput& out) {
  for (;;) {
    int n = in.fill();
    if (n <= 0) return n == 0 ? ZIP_OK : -n;
    for (size_t done = 0; done < static_cast<size_t>(n);) {
      size_t chunk = std::min(static_cast<size_t>(n) - done, ZipOutput::window_size - out.pos);
      std::memcpy(out.window.data() + out.pos, in.block.data() + done, chunk);
      out.produced(chunk);
      if (out.failed) return ZIP_WRITE;
      done += chunk;
    }
  }
}

int zip_extract(std::string_view archive, std::string_view dest, uint32_t header_offset,
                ZipProgress* progress, const ZipMember* member) {
  RunMark mark;
  if (!mark.held) return ZIP_BUSY;
  Files files;
  files.archive = host_open_read(archive);
  if (!files.archive) return ZIP_NO_ARCHIVE;
  LocalHeader h;
  if (!read_local_header(files.archive, header_offset, h)) return ZIP_CORRUPT;
  // Outside input may not leave its directory, whichever of its two names the caller went by.
  if (!zip_name_is_safe(h.name) || (member && !zip_name_is_safe(member->name))) return ZIP_WRITE;
  if (h.method > 31 || !(zip_methods >> h.method & 1)) return ZIP_METHOD;
  if (h.flags & flag_encrypted) return ZIP_ENCRYPTED;
  uint16_t method = h.method, flags = h.flags;
  uint64_t compressed = h.compressed, size = h.size, data_at = h.data_at;

  bool size_known = true;
  if (flags & flag_descriptor) {
    ZipMember found{};
    if (member && member->header_offset == header_offset) {
      found = *member;
    } else if (!find_member(archive, header_offset, found)) {
      if (method != 8) return ZIP_CORRUPT;  // only deflate ends by itself
      size_known = false;
    }
    compressed = found.compressed_size;
    size = found.size;
  }
  // The two records of a member must agree: a stored member's data is its size, and the
  // directory's CRC is the local header's.
  if (size_known && method == 0 && compressed != size) return ZIP_CORRUPT;
  if (member && member->header_offset == header_offset && !(flags & flag_descriptor) &&
      member->crc != h.crc)
    return ZIP_CORRUPT;
  if (!host_seek(files.archive, data_at)) return ZIP_CORRUPT;

  if (!dest.empty() && (dest.back() == '\\' || dest.back() == '/'))
    return zip_make_dirs(dest) ? ZIP_OK : ZIP_WRITE;
  files.dest = host_create(dest);
  if (!files.dest && zip_make_dirs(dest)) files.dest = host_create(dest);
  if (!files.dest) return ZIP_WRITE;

  ZipInput in;
  in.file = files.archive;
  in.remaining = size_known ? compressed : ZipInput::unknown;
  in.total = compressed;
  in.progress = progress;
  ZipOutput out;
  out.file = files.dest;
  uint64_t consumed = 0;
  int r = decode(method, flags, in, out, size, size_known, consumed);
  if (r == ZIP_OK && !out.flush()) r = ZIP_WRITE;
  // Fewer (or more) bytes than declared: a member cut short is no copy of it.
  if (r == ZIP_OK && size_known && out.total != size) r = ZIP_CORRUPT;
  int closed = std::fclose(files.dest);
  files.dest = nullptr;
  if (r == ZIP_OK && closed != 0) r = ZIP_WRITE;
  if (r == ZIP_OK && (flags & flag_descriptor)) {
    if (!descriptor_matches(files.archive, data_at + (size_known ? compressed : consumed), out.crc))
      r = ZIP_CRC;
  } else if (r == ZIP_OK && out.crc != h.crc) {
    r = ZIP_CRC;
  }
  if (r != ZIP_OK) {
    host_remove(dest);
    return r;
  }
  report_done(progress);
  host_set_dos_time(dest, h.date_time);
  return ZIP_OK;
}
