/*
 * Remembers the first signal that should end the program and turns it into an exit status. The
 * handler just notes the signal and writes a byte to the wake descriptor, leaving the real work to
 * ordinary code that asks end_signal. As a last resort end_signal_leave_if_stuck exits by itself.
 */
#include "end_signal.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>

namespace {

volatile sig_atomic_t g_signal = 0;
volatile sig_atomic_t g_wake_fd = -1;

void on_end(int sig) {
  end_signal_note(sig);
  if (g_wake_fd >= 0) (void)!::write(g_wake_fd, "", 1);
}

}  // namespace

void end_signal_install() {
  struct sigaction sa {};
  sa.sa_handler = on_end;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

void end_signal_note(int sig) {
  if (!g_signal) g_signal = sig;
}

void end_signal_wake_fd(int fd) { g_wake_fd = fd; }

int end_signal() { return g_signal; }

// SIGHUP is 1 and gives 129; SIGTERM is 15 and gives 143.
int end_signal_status(int code) { return g_signal ? 128 + g_signal : code; }

void end_signal_leave_if_stuck() {
  static timespec first{};
  if (!g_signal) return;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The second runs from the first call that finds a signal noted, not from the signal itself, so
  // a single call does not exit.
  if (first.tv_sec == 0 && first.tv_nsec == 0) {
    first = now;
    return;
  }
  const long long ms = (now.tv_sec - first.tv_sec) * 1000LL + (now.tv_nsec - first.tv_nsec) / 1000000;
  if (ms >= 1000) std::exit(end_signal_status(0));
}
