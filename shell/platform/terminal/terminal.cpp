#include "terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "end_signal.h"
#include "host_command.h"
#include "pc_machine.h"
#include "speaker.h"
#include "term_caps.h"
#include "term_input.h"
#include "term_render.h"
#include "timescale.h"

namespace {

// Modes we switch on: alternate screen, application keypad, Alt as ESC prefix, modifyOtherKeys,
// button-event SGR mouse.
constexpr const char kEnter[] =
    "\x1b[?1049h\x1b=\x1b[?1036h\x1b[>4;2m\x1b[?1002h\x1b[?1006h\x1b[?25l";
constexpr const char kLeave[] =
    "\x1b[?1006l\x1b[?1002l\x1b[>4;0m\x1b[?1036l\x1b>\x1b[0m\x1b[0 q\x1b[?25h\x1b[?1049l";
constexpr const char kKittyPush[] = "\x1b[>31u";
constexpr const char kKittyPop[] = "\x1b[<u";

struct termios g_saved;
bool g_active = false;
bool g_suspended = false;
bool g_kitty = false;
volatile sig_atomic_t g_winch = 0;
// How long input stays quiet before a lone Esc is the key and a pending sequence is let go.
constexpr int kQuietMs = 10;
// Written by the signal handlers, read by the wait: a signal wakes a sleeping poll even when
// it comes just before the poll starts.
int g_wake[2] = {-1, -1};

void wake_from_signal() {
  if (g_wake[1] >= 0) (void)!::write(g_wake[1], "", 1);
}
void drain_wake() {
  char buf[64];
  while (g_wake[0] >= 0 && ::read(g_wake[0], buf, sizeof buf) > 0) {
  }
}

void write_all(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        struct pollfd pfd{STDOUT_FILENO, POLLOUT, 0};
        ::poll(&pfd, 1, 100);
        continue;
      }
      return;  // the terminal is gone
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}
void write_str(const std::string& s) { write_all(s.data(), s.size()); }

// One try: a signal handler can do nothing more when it fails.
void write_once(const char* s, size_t size) {
  const ssize_t n = ::write(STDOUT_FILENO, s, size);
  (void)n;
}

// Restores the terminal from a signal handler: only async-signal-safe calls.
void emergency_restore() {
  if (!g_active) return;
  if (g_kitty) write_once(kKittyPop, sizeof kKittyPop - 1);
  write_once(kLeave, sizeof kLeave - 1);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
}

void on_crash(int sig) {
  emergency_restore();
  g_active = false;
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void on_winch(int) {
  g_winch = 1;
  wake_from_signal();
}

bool monochrome() {
  if (const char* nc = std::getenv("NO_COLOR"); nc && *nc) return true;
  const char* term = std::getenv("TERM");
  if (!term) return false;
  std::string t = term;
  return t == "dumb" || t.rfind("vt", 0) == 0 || t.find("-m") == t.size() - 2;
}

class Terminal final : public PcBackend {
 public:
  TermDecoder decoder;
  TermRenderer renderer;
  TermFrame frame;
  int term_rows = 25, term_cols = 80;
  uint64_t last_byte_ms = 0;
  std::vector<TermEvent> events;

  void query_size() {
    struct winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row && ws.ws_col) {
      term_rows = ws.ws_row;
      term_cols = ws.ws_col;
    }
  }

  // A new terminal size: too small a terminal reads as a 40-column mode, which the shell
  // refuses; the row count follows the terminal, keeping 25 rows when it was at 25.
  void apply_size() {
    renderer.width = term_cols;
    renderer.height = term_rows;
    PcVideo& v = pc_bios();
    v.cols = text_ok() ? PC_COLS : 40;
    int max = std::clamp(term_rows, 25, PC_MAX_ROWS);
    int rows = v.rows > 25 || v.rows > max ? max : 25;
    if (rows != v.rows) {
      v.rows = static_cast<uint16_t>(rows);
      v.page_size = static_cast<uint16_t>(rows * PC_COLS * 2);
      pc_state().mouse.ymax = static_cast<int16_t>(rows * 8 - 1);
    }
  }

  // Sleeps until the terminal has input, a signal wrote to the pipe or the time passed. An
  // epoll set, not poll: poll on a terminal also wakes whenever the terminal takes what was
  // written to it, once for every frame, while epoll lets only input through.
  int wait_for_input(int timeout, bool& input, bool& woken) {
    if (epoll < 0) {
      epoll = ::epoll_create1(EPOLL_CLOEXEC);
      if (epoll < 0) epoll = -2;
      for (int fd : {STDIN_FILENO, g_wake[0]}) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        if (epoll >= 0 && fd >= 0 && ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &ev) != 0 &&
            fd == STDIN_FILENO) {
          ::close(epoll);  // a terminal epoll cannot watch: poll it is
          epoll = -2;
          break;
        }
      }
    }
    if (epoll < 0) {
      struct pollfd pfd[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
      int r = ::poll(pfd, 2, timeout);
      input = r > 0 && pfd[0].revents;
      woken = r > 0 && pfd[1].revents;
      return r;
    }
    epoll_event evs[2];
    int r = ::epoll_wait(epoll, evs, 2, timeout);
    for (int i = 0; i < r; ++i) {
      if (evs[i].data.fd == STDIN_FILENO) input = true;
      else woken = true;
    }
    return r;
  }
  int epoll = -1;  // -1: not made yet; -2: poll instead
  ~Terminal() override {
    if (epoll >= 0) ::close(epoll);
  }

  // True when the terminal changed size: the program has to see that before it sleeps.
  bool take_signals() {
    bool resized = false;
    if (g_winch) {
      resized = true;
      g_winch = 0;
      query_size();
      apply_size();
      user_screen_resize(term_rows, term_cols);
      renderer.valid = false;
      pc_state().resized = true;
    }
    if (end_signal()) pc_state().input_closed = true;
    return resized;
  }

  void pump(int wait_ms) override {
    const bool resized = take_signals();
    present();
    if (pc_state().input_closed) {
      end_signal_leave_if_stuck();
      return;
    }
    int timeout = resized ? 0 : wait_ms;
    // What the decoder holds is flushed once input has been quiet for a short poll's length,
    // as it always was: a terminal sends the bytes of one sequence together.
    if (int t = decoder.timeout_ms(); t >= 0) {
      t = std::min(t, kQuietMs);
      timeout = timeout < 0 ? t : std::min(timeout, t);
    }
    bool input = false, woken = false;
    int r = wait_for_input(timeout, input, woken);
    events.clear();
    if (woken) drain_wake();
    if (input) {
      char buf[4096];
      ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n > 0) {
        decoder.feed(std::string_view(buf, static_cast<size_t>(n)), events);
        last_byte_ms = scaled_now_ms();
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        end_signal_note(SIGHUP);  // the terminal is gone
        pc_state().input_closed = true;
      }
    } else if (r == 0 && decoder.pending()) {
      decoder.timeout(events);
    } else if (r < 0 && errno != EINTR) {
      pc_state().input_closed = true;
    }
    take_signals();
    handle(events);
  }

  void handle(const std::vector<TermEvent>& evs) {
    PcState& s = pc_state();
    for (const TermEvent& e : evs) {
      switch (e.kind) {
        case TermEvent::KEY:
          s.keys.push_back({e.key, e.shift, e.ch});
          break;
        case TermEvent::MODS:
          s.live_shift = e.shift;
          break;
        case TermEvent::MOUSE:
          s.mouse.move((e.col - 1) * 8, (e.row - 1) * 8);
          if (e.button <= 2 && (e.press || !e.motion)) s.mouse.button(e.button, e.press);
          break;
        case TermEvent::KITTY_FLAGS:
          if (!g_kitty && !g_suspended) {
            g_kitty = true;
            write_all(kKittyPush, sizeof kKittyPush - 1);
          }
          break;
        default:
          break;
      }
    }
    s.live_shift = decoder.shift();
  }

  void present() override {
    if (g_suspended) return;
    frame_from_video(frame);
    if (renderer.valid && frame_equal(frame, renderer.last)) return;
    std::string out;
    render_frame(renderer, frame, out);
    if (!out.empty()) write_str(out);
  }

  // A busy loop asking for keys: the terminal is read and the screen shown ten times a second.
  void poll_input() override {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t now = static_cast<uint64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    if (now - last_poll_ms < 100) return;
    last_poll_ms = now;
    pump(0);
  }
  uint64_t last_poll_ms = 0;

  uint64_t now_ms() override { return scaled_now_ms(); }
  void sleep_ms(unsigned ms) override {
    present();
    scaled_sleep_ms(ms);
    speaker_elapse(ms);
  }
  void tone(unsigned hz) override { speaker_tone(hz); }
  int max_rows() override { return std::min(term_rows, PC_MAX_ROWS); }
  bool text_ok() override { return term_rows >= 25 && term_cols >= 80; }

  void suspend() override {
    if (g_suspended) return;
    leave_showing_screen();
    g_suspended = true;
  }

  // Back to the normal screen, which then shows what page 0 shows, the cursor where the BIOS
  // has it: a command's output, and the user's prompt after the program, follow on from there.
  void leave_showing_screen() {
    if (g_kitty) write_all(kKittyPop, sizeof kKittyPop - 1);
    write_all(kLeave, sizeof kLeave - 1);
    write_str(repaint_of_video(renderer.mono, renderer.width, renderer.height) + "\x1b[?25h");
  }
  void resume() override {
    if (!g_suspended) return;
    g_suspended = false;
    write_all(kEnter, sizeof kEnter - 1);
    if (g_kitty) write_all(kKittyPush, sizeof kKittyPush - 1);
    query_size();
    apply_size();
    decoder.reset();
    renderer.valid = false;
    renderer.shape = -1;
  }
};

Terminal* g_term = nullptr;

}  // namespace

int terminal_start() {
  if (g_active) return 0;
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return -1;
  if (::tcgetattr(STDIN_FILENO, &g_saved) != 0) return -1;
  struct termios raw = g_saved;
  ::cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  g_active = true;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(sig, on_crash);
  ::signal(SIGINT, SIG_IGN);
  ::signal(SIGQUIT, SIG_IGN);
  ::signal(SIGPIPE, SIG_IGN);
  struct sigaction sa{};
  sa.sa_handler = on_winch;
  ::sigaction(SIGWINCH, &sa, nullptr);
  end_signal_install();
  if (g_wake[0] < 0 && ::pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) == 0) end_signal_wake_fd(g_wake[1]);
  std::atexit([] { terminal_stop(false); });

  g_term = new Terminal;
  g_term->query_size();
  g_term->renderer.mono = monochrome();
  g_term->renderer.rep = term_has_repeat();
  g_term->decoder.set_erase(static_cast<uint8_t>(g_saved.c_cc[VERASE]));
  int rows = std::clamp(g_term->term_rows, 25, PC_MAX_ROWS);
  pc_install(g_term, rows);
  pc_bios().adapter = g_term->renderer.mono ? PC_MONO : PC_VGA;
  pc_bios().mode = g_term->renderer.mono ? 7 : 3;
  g_term->apply_size();
  user_screen_resize(g_term->term_rows, g_term->term_cols);
  write_all(kEnter, sizeof kEnter - 1);
  // Ask whether the kitty keyboard protocol is there; the answer arrives as input.
  write_str("\x1b[?u");
  return 0;
}

void terminal_stop() { terminal_stop(false); }

void terminal_stop(bool keep_screen) {
  if (!g_active) return;
  speaker_shutdown();
  if (!g_suspended) {
    if (keep_screen && g_term) {
      g_term->leave_showing_screen();
    } else {
      if (g_kitty) write_all(kKittyPop, sizeof kKittyPop - 1);
      write_all(kLeave, sizeof kLeave - 1);
    }
  }
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
  g_active = false;
  g_kitty = false;
  g_suspended = false;
  pc_install(nullptr, 25);
  delete g_term;
  g_term = nullptr;
}
