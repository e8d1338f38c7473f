// Reads back what the speaker recorded: the tones and silences of a WAV file with their
// lengths. The speaker's samples are the mean of the wave over each sample, so every edge can
// be placed to a small fraction of a sample and a pitch change between edges can be solved
// for; frequencies up to a quarter of the sample rate are told apart to the hertz. A tone
// must hold two whole half cycles besides those it shares with its neighbours to be told.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct WavData {
  unsigned rate = 0;
  std::vector<int16_t> samples;
};

// A 16-bit mono PCM file whose RIFF and data sizes agree with its length; otherwise false
// with the reason in error.
bool wav_read(const std::string& path, WavData& out, std::string& error);

struct WavTone {
  int hz;     // 0 silence, -1 a stretch that holds no steady tone
  double ms;  // its length
};

std::vector<WavTone> wav_tones(std::span<const int16_t> samples, unsigned rate);
