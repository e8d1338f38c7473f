/*
 * Sends tones to one sink, chosen on first use and shared by every function here: a WAV recording
 * if QX_SPEAKER_WAV names a path, otherwise the sound card. A delay sleeps in scaled real time,
 * then passes its nominal length to the recording. Shutdown ends the output for good.
 */
#include "speaker.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "alsa_tone.h"
#include "timescale.h"
#include "wav_recorder.h"

namespace {

enum class Sink { Unchosen, Wav, Card, Off };

struct Speaker {
  Sink sink = Sink::Unchosen;
  WavRecorder wav;
};

Speaker& speaker() {
  static Speaker s;
  // A recording that fails to open leaves the sink Off, with no fallback to the card.
  if (s.sink == Sink::Unchosen) {
    const char* path = std::getenv("QX_SPEAKER_WAV");
    if (path && *path)
      s.sink = s.wav.open(path) ? Sink::Wav : Sink::Off;
    else
      s.sink = Sink::Card;
  }
  return s;
}

}  // namespace

void speaker_tone(unsigned hz) {
  Speaker& s = speaker();
  if (s.sink == Sink::Wav)
    s.wav.tone(hz);
  else if (s.sink == Sink::Card)
    alsa_tone(hz);
}

void speaker_elapse(unsigned ms) {
  Speaker& s = speaker();
  if (s.sink == Sink::Wav) s.wav.elapse(ms);
}

unsigned speaker_delay_ms(unsigned ms, bool (*cut)()) {
  using clock = std::chrono::steady_clock;
  using real_ms = std::chrono::duration<double, std::milli>;
  if (ms == 0) return 0;
  const real_ms length(ms * time_scale());
  const clock::time_point start = clock::now();
  // Short steps: a cut whose signal came just before a step is still noticed soon.
  constexpr real_ms kStep(10);
  unsigned passed = ms;
  for (;;) {
    real_ms gone = clock::now() - start;
    if (cut && cut()) {
      // Converts back to nominal time: at scale 2, a cut after 50 real ms returns 25. The min
      // keeps a late cut from exceeding ms.
      passed = std::min(ms, static_cast<unsigned>(gone.count() / time_scale()));
      break;
    }
    if (gone >= length) break;
    // nanosleep itself, not sleep_for: a signal (the usual cut) must end the step at once.
    auto step = std::chrono::duration_cast<std::chrono::nanoseconds>(std::min(kStep, length - gone));
    // A step is at most 10 ms, so the seconds field can stay 0.
    timespec ts = {0, static_cast<long>(step.count())};
    nanosleep(&ts, nullptr);
  }
  speaker_elapse(passed);
  return passed;
}

void speaker_shutdown() {
  Speaker& s = speaker();
  if (s.sink == Sink::Wav) s.wav.close();
  if (s.sink == Sink::Card) alsa_close();
  // Off rather than Unchosen, so a later call does not open a sink again.
  s.sink = Sink::Off;
}
