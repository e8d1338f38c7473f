// QX_TIME_SCALE: every pause and the clock run this many times their nominal length (tests).
#pragma once
#include <cstdint>

// The factor from QX_TIME_SCALE (read once); 1 when unset or not a positive number.
double time_scale();
// Sleeps ms nominal milliseconds, scaled.
void scaled_sleep_ms(unsigned ms);
// Monotonic milliseconds since the first call, divided by the scale (the nominal clock).
uint64_t scaled_now_ms();
