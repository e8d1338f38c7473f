// What the decoders of the extraction share: the input in blocks, the output window.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "zip.h"

// The compressed data of one member, read in blocks; each block counts for the progress report
// and may bring a cancel.
struct ZipInput {
  static constexpr size_t block_size = 2048;
  static constexpr uint64_t unknown = UINT64_MAX;
  FILE* file = nullptr;
  uint64_t remaining = 0;  // compressed bytes still to read; `unknown` reads to the file's end
  uint64_t total = 0;      // compressed size for the percentage; 0 when unknown
  uint64_t read = 0;
  ZipProgress* progress = nullptr;
  int last_percent = -1;
  std::array<uint8_t, block_size> block;
  size_t len = 0;   // bytes in block
  size_t next = 0;  // next unused byte of block

  // Reads the next block: its length, 0 at the end of the data, or -ZIP_CANCELLED / -ZIP_CORRUPT
  // when the user cancelled or the archive ended early.
  int fill();
};

// The decoded data: a window of 32 KB flushed to the destination whenever it fills, with the
// CRC of everything written. The window also serves as the history of back references.
struct ZipOutput {
  static constexpr size_t window_size = 32768;
  FILE* file = nullptr;
  std::array<uint8_t, window_size> window{};
  size_t pos = 0;       // next byte of window
  size_t start = 0;     // window bytes before this one are written
  uint64_t total = 0;   // bytes produced
  uint32_t crc = 0;
  bool failed = false;  // a write fell short

  void put(uint8_t b) {
    window[pos++] = b;
    ++total;
    if (pos == window_size) flush();
  }
  // Counts n bytes placed at window[pos] by a decoder.
  void produced(size_t n) {
    pos += n;
    total += n;
    if (pos == window_size) flush();
  }
  // The byte distance bytes back (zero before the start of the data).
  uint8_t back(size_t distance) const { return window[(pos - distance) & (window_size - 1)]; }
  // Writes what the window holds since the last flush; false when a write fell short.
  bool flush();
};

// Each decoder returns ZIP_OK, ZIP_CORRUPT, ZIP_WRITE or ZIP_CANCELLED; the last three may stop
// it at any point. size is the uncompressed size.
int zip_copy_stored(ZipInput& in, ZipOutput& out);
int zip_unshrink(ZipInput& in, ZipOutput& out, uint64_t size);
int zip_explode(ZipInput& in, ZipOutput& out, uint64_t size, uint16_t flags);
// size_known false: the stream's own end is the only end. consumed gets the compressed bytes
// the stream took (the data descriptor follows them).
int zip_inflate(ZipInput& in, ZipOutput& out, uint64_t size, bool size_known, uint64_t& consumed);

// Notes that the running extraction has just pumped the caller's queue (the running mark).
void zip_note_pump();
