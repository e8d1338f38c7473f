#include "square_wave.h"

#include <cmath>

namespace {

// The integral of the wave (+1 for the first half cycle, -1 for the second) from 0 to x cycles.
double wave_integral(double x) {
  double f = x - std::floor(x);
  return f < 0.5 ? f : 1 - f;
}

}  // namespace

void SquareWave::set(unsigned hz) {
  if (hz == 0 || hz_ == 0) phase_ = 0;
  hz_ = hz;
}

void SquareWave::fill(std::span<int16_t> out) {
  if (hz_ == 0) {
    for (int16_t& s : out) s = 0;
    return;
  }
  const double step = static_cast<double>(hz_) / rate_;
  for (int16_t& s : out) {
    double next = phase_ + step;
    double mean = (wave_integral(next) - wave_integral(phase_)) / step;
    s = static_cast<int16_t>(std::lround(mean * amplitude_));
    phase_ = next - std::floor(next);
  }
}
