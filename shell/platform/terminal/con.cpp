#include "con.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>

#include "cp866.h"
#include "speaker.h"

namespace {

volatile sig_atomic_t g_break = 0;
volatile sig_atomic_t g_end_signal = 0;

bool g_open = false;
bool g_raw_866 = false;
bool g_tty_out = false;
bool g_cursor_hidden = false;
bool g_termios_saved = false;
termios g_termios;

extern "C" void on_signal(int sig) {
  if (sig == SIGINT)
    g_break = 1;
  else
    g_end_signal = sig;
}

void out(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // output errors are ignored, as the console ignores them
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Terminal control only goes to a terminal: redirected output gets the text alone.
void control(std::string_view seq) {
  if (g_tty_out) out(seq);
}

// A termination signal: give everything back, then end the way the signal would have.
void end_if_signalled() {
  int sig = g_end_signal;
  if (sig == 0) return;
  con_close();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
  std::_Exit(128 + sig);
}

bool delay_cut() { return g_break || g_end_signal; }

std::string locale_charset() {
  if (std::setlocale(LC_CTYPE, "")) return nl_langinfo(CODESET);
  // The locale is not installed: its name still says what the terminal shows.
  const char* name = nullptr;
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    name = std::getenv(var);
    if (name && *name) break;
  }
  std::string_view s = name ? name : "";
  size_t dot = s.find('.');
  if (dot == std::string_view::npos) return {};
  s.remove_prefix(dot + 1);
  return std::string(s.substr(0, s.find('@')));
}

void install(int sig) {
  struct sigaction sa = {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a pause's sleep ends at once
  sigaction(sig, &sa, nullptr);
}

}  // namespace

bool con_charset_is_cp866(std::string_view charset) {
  std::string norm;
  for (char c : charset) {
    if (c == '-' || c == '_') continue;
    norm += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return norm == "CP866" || norm == "IBM866" || norm == "866" || norm == "CSIBM866";
}

std::string con_encode(std::string_view cp866, bool terminal_is_cp866) {
  return terminal_is_cp866 ? std::string(cp866) : cp866_to_utf8(cp866);
}

void con_open() {
  if (g_open) return;
  g_open = true;
  g_raw_866 = con_charset_is_cp866(locale_charset());
  g_tty_out = isatty(STDOUT_FILENO);
  std::signal(SIGPIPE, SIG_IGN);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) install(sig);
  // Keys typed during the run stay in the input queue without showing, as on a console;
  // only the foreground job may touch the modes (a background one would be stopped).
  if (isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp() &&
      tcgetattr(STDIN_FILENO, &g_termios) == 0) {
    termios t = g_termios;
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    t.c_lflag |= ISIG;  // Ctrl-C must reach the break handler even from a raw terminal
    g_termios_saved = tcsetattr(STDIN_FILENO, TCSANOW, &t) == 0;
  }
}

void con_close() {
  speaker_shutdown();
  if (g_cursor_hidden) con_cursor(true);
  if (g_termios_saved) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_termios);
    g_termios_saved = false;
  }
}

void con_write(std::string_view cp866) {
  end_if_signalled();
  std::string bytes = con_encode(cp866, g_raw_866);
  if (g_tty_out) {
    // A console's line feed also returns the carriage, whatever the terminal's output modes.
    std::string crlf;
    for (char c : bytes) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    bytes.swap(crlf);
  }
  out(bytes);
  end_if_signalled();
}

void con_clear() {
  end_if_signalled();
  control("\x1b[H\x1b[2J");
}

void con_cursor(bool visible) {
  control(visible ? "\x1b[?25h" : "\x1b[?25l");
  g_cursor_hidden = !visible;
}

void con_delay_ms(unsigned ms) {
  end_if_signalled();
  speaker_delay_ms(ms, delay_cut);
  end_if_signalled();
}

bool con_break_pending() { return g_break; }

void con_take_break() {
  std::signal(SIGINT, SIG_IGN);
  g_break = 0;
}
