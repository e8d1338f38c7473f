// The bit reader of shrink and implode: bits taken from the low end of each byte first.
#pragma once

#include <cstdint>

#include "zip_codec.h"

class ZipBits {
 public:
  // zero_tail: how many bytes of zeros may stand in past the end of the data before that counts
  // as corrupt (implode's streams may be read a little beyond their last byte).
  ZipBits(ZipInput& in, unsigned zero_tail) : in_(in), tail_(zero_tail) {}

  // Makes n (at most 24) bits available; false when the input failed (see error()).
  bool need(int n) {
    while (count_ < n) {
      if (in_.next == in_.len) {
        int r = in_.fill();
        if (r < 0) return fail(-r);
        if (r == 0) {
          if (tail_ == 0) return fail(ZIP_CORRUPT);
          --tail_;
          count_ += 8;
          continue;
        }
      }
      buf_ |= static_cast<uint32_t>(in_.block[in_.next++]) << count_;
      count_ += 8;
    }
    return true;
  }
  uint32_t peek(int n) const { return buf_ & ((1u << n) - 1); }
  void drop(int n) {
    buf_ >>= n;
    count_ -= n;
  }
  // n bits, or -1 when the input failed.
  int32_t bits(int n) {
    if (!need(n)) return -1;
    uint32_t v = peek(n);
    drop(n);
    return static_cast<int32_t>(v);
  }
  int error() const { return error_; }

 private:
  bool fail(int code) {
    error_ = code;
    return false;
  }
  ZipInput& in_;
  unsigned tail_;
  uint32_t buf_ = 0;
  int count_ = 0;
  int error_ = 0;
};
