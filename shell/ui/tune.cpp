// The tune player: the program's beeps on timer channel 2.
#include <algorithm>

#include "input.h"
#include "pc.h"

unsigned note_frequency(int n) {
  // Scaled by 1000 so the steps of 440/416 keep their fractions.
  uint64_t f = 440'000;
  for (int i = 10; i < n; ++i) f = f * 440 / 416;
  for (int i = 10; i > n; --i) f = f * 416 / 440;
  return static_cast<unsigned>(f / 1000);
}

void play_tune(int octave, int unit_ms, const char* tune) {
  if (!tune) return;
  octave = std::clamp(octave, -2, 6);
  int base = octave * 12;
  int factor = 1;
  static constexpr int kNotes[] = {10, 11, 1, 3, 5, 6, 8, 12};  // A B C D E F G H
  for (const char* p = tune; *p; ++p) {
    char c = *p;
    if (c >= '1' && c <= '9') {
      factor = c - '0';
    } else if (c == ' ') {
      pc_delay_ms(static_cast<unsigned>(unit_ms * factor));
    } else if (c == '<') {
      base -= 12;
    } else if (c == '>') {
      base += 12;
    } else if (c >= 'A' && c <= 'H') {
      int n = base + kNotes[c - 'A'];
      if (p[1] == '#') {
        ++n;
        ++p;
      }
      unsigned hz = note_frequency(n);
      // The timer divisor keeps the original player's arithmetic.
      unsigned divisor = hz ? (119000 / hz) * 16 : 0;
      if (divisor > 0 && divisor <= 0xFFFF) pc_speaker(static_cast<uint16_t>(divisor));
      pc_delay_ms(static_cast<unsigned>(unit_ms * factor));
      pc_speaker(0);
    }
  }
}
