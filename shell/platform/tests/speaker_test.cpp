#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "speaker.h"
#include "square_wave.h"
#include "wav_recorder.h"

namespace {

int falling_edges(const std::vector<int16_t>& s) {
  int n = 0;
  for (size_t i = 1; i < s.size(); ++i) n += s[i - 1] > 0 && s[i] <= 0;
  return n;
}

TEST(SquareWave, HoldsItsPitchExactlyAtAnyRate) {
  for (unsigned rate : {8000u, 16000u, 44100u, 48000u})
    for (unsigned hz : {50u, 301u, 399u, 440u, 1000u}) {
      SquareWave w(rate, 1000);
      w.set(hz);
      std::vector<int16_t> s(rate);  // one second
      w.fill(s);
      // A tone starts at the top of a cycle: a second holds hz falls, the last at hz - 0.5.
      EXPECT_EQ(s[0], 1000) << rate << " " << hz;
      EXPECT_EQ(falling_edges(s), static_cast<int>(hz)) << rate << " " << hz;
    }
}

TEST(SquareWave, ChangingPitchKeepsThePhaseAndSilenceRestartsIt) {
  SquareWave w(16000, 1000);
  std::array<int16_t, 20> s;
  w.set(400);  // 40 samples a cycle
  w.fill(std::span(s).first(10));
  w.set(401);
  w.fill(std::span(s).subspan(10));
  EXPECT_EQ(s[10], 1000);  // still in the high half: no jump at the change
  w.set(0);
  w.fill(s);
  EXPECT_EQ(s[0], 0);
  w.set(400);
  w.fill(s);
  EXPECT_EQ(s[0], 1000);
}

struct Header {
  uint32_t file_size, riff_size, data_size, rate;
};

Header read_header(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  WavHeader h{};
  f.read(reinterpret_cast<char*>(&h), sizeof h);
  struct stat st = {};
  stat(path.c_str(), &st);
  return {static_cast<uint32_t>(st.st_size), h.riff_size, h.data_size, h.rate};
}

TEST(WavRecorder, KeepsTheHeaderValidAfterEveryPauseAndWritesNominalTime) {
  std::string path = testing::TempDir() + "speaker" + std::to_string(getpid()) + ".wav";
  WavRecorder rec;
  ASSERT_TRUE(rec.open(path.c_str()));
  unsigned total_ms = 0;
  for (unsigned hz : {300u, 0u, 50u, 12345u}) {
    rec.tone(hz);
    rec.elapse(hz % 97 + 3);
    total_ms += hz % 97 + 3;
    // As it stands now: what a killed program leaves behind.
    Header h = read_header(path);
    EXPECT_EQ(h.rate, WavRecorder::kRate);
    EXPECT_EQ(h.data_size, total_ms * WavRecorder::kRate / 1000 * 2);
    EXPECT_EQ(h.file_size, h.data_size + 44);
    EXPECT_EQ(h.riff_size, h.file_size - 8);
  }
  rec.close();
  EXPECT_EQ(read_header(path).data_size, total_ms * WavRecorder::kRate / 1000 * 2);
  std::remove(path.c_str());
}

TEST(WavRecorder, RefusesAPathItCannotCreate) {
  WavRecorder rec;
  EXPECT_FALSE(rec.open("/nonexistent-dir/x.wav"));
  rec.elapse(10);  // and stays harmless
}

bool always() { return true; }
bool never() { return false; }

TEST(SpeakerDelay, ACutEndsThePauseAndOnlyThePassedTimeCounts) {
  EXPECT_EQ(speaker_delay_ms(60000, always), 0u);
  EXPECT_EQ(speaker_delay_ms(2, never), 2u);
  EXPECT_EQ(speaker_delay_ms(0), 0u);
}

}  // namespace
