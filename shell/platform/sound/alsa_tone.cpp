#include "alsa_tone.h"

#include <alsa/asoundlib.h>
#include <pthread.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "square_wave.h"

namespace {

constexpr unsigned kRate = 48000;
constexpr unsigned kChunkFrames = 240;    // 5 ms: how late a new pitch may start
constexpr unsigned kLatencyUs = 40000;    // device buffer: how long a stopped tone may linger
constexpr int16_t kAmplitude = 6000;

struct Player {
  std::mutex m;
  std::condition_variable cv;
  unsigned hz = 0;
  bool quit = false;
  bool done = false;  // the thread has let the device go
  std::thread thread;
};

// Never freed: a thread stuck in a device call may outlive alsa_close, and must not find
// its state destroyed at exit.
Player* g_player = nullptr;
bool g_closed = false;

// ALSA reports a missing card or plug-in on stderr by default; a missing device is normal here.
extern "C" void alsa_quiet(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_t* open_device() {
  snd_lib_error_set_handler(alsa_quiet);
  snd_pcm_t* pcm = nullptr;
  // Non-blocking open: a device held by another program fails at once instead of waiting.
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
  if (snd_pcm_nonblock(pcm, 0) < 0 ||
      snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                         kLatencyUs) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return pcm;
}

void play(Player* p) {
  snd_pcm_t* pcm = open_device();
  SquareWave wave(kRate, kAmplitude);
  std::array<int16_t, kChunkFrames> buf;
  bool sounding = false;
  std::unique_lock lock(p->m);
  while (pcm && !p->quit) {
    unsigned hz = p->hz;
    if (hz == 0) {
      if (sounding) {
        lock.unlock();
        snd_pcm_drop(pcm);  // what is still buffered must not play on after the stop
        snd_pcm_prepare(pcm);
        lock.lock();
        sounding = false;
        wave.set(0);
      } else {
        p->cv.wait(lock);
      }
      continue;
    }
    lock.unlock();
    wave.set(hz);
    wave.fill(buf);
    snd_pcm_sframes_t n = snd_pcm_writei(pcm, buf.data(), buf.size());
    if (n < 0) n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
    lock.lock();
    if (n < 0) break;
    sounding = true;
  }
  lock.unlock();
  if (pcm) {
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
  }
  snd_config_update_free_global();
  lock.lock();
  p->done = true;
  p->cv.notify_all();
}

void start() {
  g_player = new Player;
  // The programs' signals (Ctrl-C above all) must reach the main thread, not this one.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  try {
    g_player->thread = std::thread(play, g_player);
  } catch (...) {
    g_player->done = true;  // no thread: silence
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

void alsa_tone(unsigned hz) {
  if (g_closed) return;
  if (!g_player) {
    if (hz == 0) return;
    start();
  }
  std::lock_guard lock(g_player->m);
  g_player->hz = hz;
  g_player->cv.notify_all();
}

void alsa_close() {
  g_closed = true;
  Player* p = g_player;
  if (!p) return;
  std::unique_lock lock(p->m);
  p->quit = true;
  p->hz = 0;
  p->cv.notify_all();
  bool done = p->cv.wait_for(lock, std::chrono::seconds(1), [p] { return p->done; });
  lock.unlock();
  if (!p->thread.joinable()) return;
  // A device call that hangs must not hang the program's exit with it.
  if (done)
    p->thread.join();
  else
    p->thread.detach();
}
