#include "wav_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

// Writes all of buf at offset (or at the end when offset < 0); false on a failure.
bool write_all(int fd, const void* buf, size_t len, off_t offset) {
  auto p = static_cast<const char*>(buf);
  while (len > 0) {
    ssize_t n = offset < 0 ? ::write(fd, p, len) : ::pwrite(fd, p, len, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    len -= static_cast<size_t>(n);
    if (offset >= 0) offset += n;
  }
  return true;
}

}  // namespace

WavHeader wav_header(unsigned rate, uint32_t data_bytes) {
  WavHeader h;
  std::memcpy(h.riff, "RIFF", 4);
  h.riff_size = data_bytes + sizeof(WavHeader) - 8;
  std::memcpy(h.wave, "WAVE", 4);
  std::memcpy(h.fmt, "fmt ", 4);
  h.fmt_size = 16;
  h.format = 1;
  h.channels = 1;
  h.rate = rate;
  h.byte_rate = rate * 2;
  h.block_align = 2;
  h.bits = 16;
  std::memcpy(h.data, "data", 4);
  h.data_size = data_bytes;
  return h;
}

bool WavRecorder::open(const char* path) {
  close();
  fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  data_bytes_ = 0;
  wave_.set(0);
  WavHeader h = wav_header(kRate, 0);
  if (!write_all(fd_, &h, sizeof h, -1)) close();
  return fd_ >= 0;
}

void WavRecorder::elapse(unsigned ms) {
  if (fd_ < 0 || ms == 0) return;
  // The RIFF sizes are 32-bit: a recording stops growing before they overflow (37 hours).
  constexpr uint32_t kMaxData = 0xFFFFFFFFu - sizeof(WavHeader);
  uint64_t samples = uint64_t{ms} * kRate / 1000;
  samples = std::min<uint64_t>(samples, (kMaxData - data_bytes_) / 2);
  append(static_cast<unsigned>(samples));
}

void WavRecorder::append(unsigned samples) {
  std::array<int16_t, 4096> buf;
  while (samples > 0) {
    unsigned n = std::min<unsigned>(samples, buf.size());
    wave_.fill(std::span(buf.data(), n));
    if (!write_all(fd_, buf.data(), n * 2, -1)) {
      close();
      return;
    }
    data_bytes_ += n * 2;
    samples -= n;
  }
  uint32_t riff_size = data_bytes_ + sizeof(WavHeader) - 8;
  if (!write_all(fd_, &riff_size, 4, offsetof(WavHeader, riff_size)) ||
      !write_all(fd_, &data_bytes_, 4, offsetof(WavHeader, data_size)))
    close();
}

void WavRecorder::close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}
