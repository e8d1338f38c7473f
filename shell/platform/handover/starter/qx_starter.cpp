// A small resident starter for tests of hand-over mode: it owns the block, starts the shell
// with the block's address, and after each pass runs what the block asks for and starts the
// shell again, until the shell quits.
//
//   qx_starter [--tsr] [--passes N] PROGRAM [SEG:OFF]
//
// --tsr tells the shell, after each command, that the command stayed resident.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dos.h"
#include "handover.h"
#include "host_command.h"

namespace {

// The fields of the block that a starter reads and writes.
constexpr int kState = 0x010;
constexpr int kCommandLine = 0x0AE;
constexpr int kQueue = 0x908;
constexpr int kSlot = 128;
constexpr int kSlots = 6;
constexpr uint32_t ST_RUN_COMMAND = 0x04, ST_QUIT = 0x08, ST_RUN_QUEUE = 0x20,
                   ST_NO_HISTORY = 0x1000, ST_TSR_LEFT = 0x10000;

uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string slot_text(const uint8_t* p, bool counted) {
  if (counted)
    return std::string(reinterpret_cast<const char*>(p + 1), std::min<int>(p[0], kSlot - 1));
  return std::string(reinterpret_cast<const char*>(p),
                     strnlen(reinterpret_cast<const char*>(p), kSlot));
}

int start_shell(const char* program, const char* address) {
  pid_t pid = fork();
  if (pid == 0) {
    execlp(program, program, address, static_cast<char*>(nullptr));
    std::perror(program);
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs one command where the shell left off.
void run(const std::string& text, HandoverAddress a) {
  std::string dir = handover_directory(a);
  if (!dir.empty() && chdir(dir.c_str()) != 0) std::perror(dir.c_str());
  dos_init();
  run_command(text, 0, 1);
  // The shell starts again where the command left off.
  std::string here;
  if (dos_host_cwd(here) == 0 && chdir(here.c_str()) != 0) std::perror(here.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  bool tsr = false;
  long passes = 100;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    if (!std::strcmp(argv[i], "--tsr")) tsr = true;
    if (!std::strcmp(argv[i], "--passes") && i + 1 < argc) passes = std::atol(argv[++i]);
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: qx_starter [--tsr] [--passes N] PROGRAM [SEG:OFF]\n");
    return 2;
  }
  const char* program = argv[i];
  const char* address = i + 1 < argc ? argv[i + 1] : "1A2B:0010";
  HandoverAddress a;
  if (handover_parse(address, a) != 0) {
    std::fprintf(stderr, "qx_starter: not an address: %s\n", address);
    return 2;
  }
  dos_init();
  uint8_t block[HANDOVER_BLOCK_SIZE] = {};
  if (handover_read(a, block) != 0 && handover_write(a, block) != 0) {
    std::fprintf(stderr, "qx_starter: cannot write %s\n", handover_path(a).c_str());
    return 1;
  }
  for (long pass = 0; pass < passes; ++pass) {
    int code = start_shell(program, address);
    if (code != 0) return code;
    if (handover_read(a, block) != 0) return 1;
    uint32_t state = get32(block + kState);
    if (state & ST_QUIT) return 0;
    if (state & ST_RUN_COMMAND) {
      run(slot_text(block + kCommandLine, state & ST_NO_HISTORY), a);
      std::memset(block + kCommandLine, 0, kSlot);
    } else if (state & ST_RUN_QUEUE) {
      for (int s = 0; s < kSlots; ++s) {
        uint8_t* slot = block + kQueue + s * kSlot;
        if (slot[0]) run(slot_text(slot, false), a);
        std::memset(slot, 0, kSlot);
      }
    } else {
      return 0;  // the shell asked for nothing: it is done
    }
    state &= ~(ST_RUN_COMMAND | ST_RUN_QUEUE | ST_NO_HISTORY);
    if (tsr) state |= ST_TSR_LEFT;
    put32(block + kState, state);
    if (handover_write(a, block) != 0) return 1;
  }
  return 0;
}
