// wavtones FILE.wav: prints the recording's tones, one "hz ms" line each (0 = silence,
// ? = no steady tone), the lengths rounded to whole milliseconds.
#include <cmath>
#include <cstdio>

#include "wavtones.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wavtones FILE.wav\n");
    return 2;
  }
  WavData wav;
  std::string error;
  if (!wav_read(argv[1], wav, error)) {
    std::fprintf(stderr, "wavtones: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  for (const WavTone& t : wav_tones(wav.samples, wav.rate)) {
    if (t.hz < 0)
      std::printf("? %ld\n", std::lround(t.ms));
    else
      std::printf("%d %ld\n", t.hz, std::lround(t.ms));
  }
  return 0;
}
