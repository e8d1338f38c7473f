// Records the speaker into a 16-bit mono WAV file at nominal time: a tone lasts as many
// samples as the pauses made while it sounded, whatever the time scale.
#pragma once
#include <bit>
#include <cstdint>

#include "square_wave.h"

struct WavHeader {
  char riff[4];
  uint32_t riff_size;  // file size - 8
  char wave[4];
  char fmt[4];
  uint32_t fmt_size;
  uint16_t format;  // 1 = PCM
  uint16_t channels;
  uint32_t rate;
  uint32_t byte_rate;
  uint16_t block_align;
  uint16_t bits;
  char data[4];
  uint32_t data_size;
};
static_assert(sizeof(WavHeader) == 44);
static_assert(std::endian::native == std::endian::little, "WAV fields are written as they lie");

WavHeader wav_header(unsigned rate, uint32_t data_bytes);

class WavRecorder {
 public:
  static constexpr unsigned kRate = 16000;

  WavRecorder() = default;
  WavRecorder(const WavRecorder&) = delete;
  WavRecorder& operator=(const WavRecorder&) = delete;
  ~WavRecorder() { close(); }

  // Creates (truncates) the file; false when it cannot be created.
  bool open(const char* path);
  void tone(unsigned hz) { wave_.set(hz); }
  // Appends ms of the current tone or silence. The header is brought up to date every time,
  // so the file is valid whenever the program ends.
  void elapse(unsigned ms);
  void close();

 private:
  void append(unsigned samples);

  int fd_ = -1;
  SquareWave wave_{kRate, 6000};
  uint32_t data_bytes_ = 0;
};
