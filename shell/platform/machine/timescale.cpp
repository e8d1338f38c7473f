/*
 * Stretches sleeps and slows the clock by one shared factor, so a nominal pause still spans its
 * nominal length on that clock.
 */
#include "timescale.h"

#include <chrono>
#include <cstdlib>
#include <thread>

double time_scale() {
  static const double scale = [] {
    const char* s = std::getenv("QX_TIME_SCALE");
    if (!s || !*s) return 1.0;
    char* end = nullptr;
    double v = std::strtod(s, &end);
    // Trailing text, zero, negatives, NaN and values above 1000 all give 1, so "2x" does not
    // scale.
    return (end && *end == 0 && v > 0 && v <= 1000) ? v : 1.0;
  }();
  return scale;
}

void scaled_sleep_ms(unsigned ms) {
  if (ms == 0) return;
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms * time_scale()));
}

uint64_t scaled_now_ms() {
  using clock = std::chrono::steady_clock;
  static const clock::time_point start = clock::now();
  double real = std::chrono::duration<double, std::milli>(clock::now() - start).count();
  return static_cast<uint64_t>(real / time_scale());
}
