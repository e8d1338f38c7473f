// The speaker's square wave. Each sample is the wave's mean over the sample's interval, so an
// edge between two sample instants shows as an in-between value: the pitch stays exact at any
// rate and the wave has no aliasing steps.
#pragma once
#include <cstdint>
#include <span>

class SquareWave {
 public:
  SquareWave(unsigned rate, int16_t amplitude) : rate_(rate), amplitude_(amplitude) {}
  // 0 is silence. A tone after silence starts at the beginning of a cycle (high half first);
  // a change of pitch while sounding keeps the phase, as the timer does, so nothing clicks.
  void set(unsigned hz);
  unsigned hz() const { return hz_; }
  void fill(std::span<int16_t> out);

 private:
  unsigned rate_;
  int16_t amplitude_;
  unsigned hz_ = 0;
  double phase_ = 0;  // in cycles, [0, 1)
};
