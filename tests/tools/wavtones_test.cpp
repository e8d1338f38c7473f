// The speaker's recording read back: what was played comes out with its pitches and lengths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "wav_recorder.h"
#include "wavtones.h"

namespace {

struct Played {
  unsigned hz;
  unsigned ms;
};

std::string temp_path(const char* name) {
  return testing::TempDir() + name + std::to_string(getpid()) + ".wav";
}

std::vector<Played> record_and_read(const std::vector<Played>& timeline) {
  std::string path = temp_path("wavtones");
  WavRecorder rec;
  EXPECT_TRUE(rec.open(path.c_str()));
  for (const Played& p : timeline) {
    rec.tone(p.hz);
    rec.elapse(p.ms);
  }
  rec.close();
  WavData wav;
  std::string error;
  EXPECT_TRUE(wav_read(path, wav, error)) << error;
  std::remove(path.c_str());
  std::vector<Played> heard;
  for (const WavTone& t : wav_tones(wav.samples, wav.rate)) {
    EXPECT_GE(t.hz, 0) << "a stretch without a steady tone";
    // The solved change of pitch lands within a small fraction of a millisecond.
    EXPECT_NEAR(t.ms, std::round(t.ms), 0.1) << t.hz << " Hz";
    heard.push_back({static_cast<unsigned>(t.hz), static_cast<unsigned>(std::lround(t.ms))});
  }
  return heard;
}

bool operator==(const Played& a, const Played& b) { return a.hz == b.hz && a.ms == b.ms; }
void PrintTo(const Played& p, std::ostream* os) { *os << p.hz << " Hz " << p.ms << " ms"; }

TEST(WavTones, ReadsBackEveryPitchAndLength) {
  const std::vector<std::vector<Played>> cases = {
      // steps of one hertz, up and down, the last one held
      {{300, 20}, {301, 20}, {302, 20}, {399, 20}, {400, 20}, {399, 20}, {301, 520}, {0, 100}},
      // silence first, a stop and a restart of the same pitch
      {{0, 50}, {440, 33}, {0, 7}, {440, 1000}},
      // a jump far down without a stop between, as a break during a sweep does
      {{337, 13}, {50, 500}},
      {{1000, 250}},
      {{3999, 5}, {2000, 5}, {0, 1}},
  };
  for (const auto& timeline : cases) EXPECT_EQ(record_and_read(timeline), timeline);
}

TEST(WavTones, ReadsBackAnyMixOfPitchesAndSilences) {
  std::vector<Played> timeline;
  uint32_t r = 12345;
  auto next = [&r](uint32_t n) { return (r = r * 1103515245 + 12345) / 65536 % n; };
  unsigned last = 0;
  for (int i = 0; i < 300; ++i) {
    unsigned hz = next(4) == 0 ? 0 : 40 + next(3000);
    if (hz == last) continue;
    // A pitch must hold two whole half cycles besides the ones it shares with its neighbours.
    unsigned shortest = hz ? 2000 / hz + 1 : 1;
    timeline.push_back({hz, std::max(shortest, 1 + next(60))});
    last = hz;
  }
  EXPECT_EQ(record_and_read(timeline), timeline);
}

TEST(WavTones, RefusesAFileWhoseHeaderDisagreesWithItsLength) {
  std::string path = temp_path("short");
  {
    WavRecorder rec;
    ASSERT_TRUE(rec.open(path.c_str()));
    rec.tone(440);
    rec.elapse(10);
  }
  ASSERT_EQ(truncate(path.c_str(), 44 + 100), 0);
  WavData wav;
  std::string error;
  EXPECT_FALSE(wav_read(path, wav, error));
  std::remove(path.c_str());
}

}  // namespace
