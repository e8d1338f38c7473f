// Stands in for qx in tests of the starter: each pass it reads the block, records what it saw
// and asks for the next thing: a command, then a queue of two, then quitting.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dos.h"
#include "handover.h"

namespace {
constexpr int kState = 0x010, kCommandLine = 0x0AE, kQueue = 0x908;
constexpr int kPass = 0xC2D;  // a reserved byte: the passes so far
constexpr uint32_t ST_RUN_COMMAND = 0x04, ST_QUIT = 0x08, ST_RUN_QUEUE = 0x20,
                   ST_TSR_LEFT = 0x10000;
}  // namespace

int main(int argc, char** argv) {
  HandoverAddress a;
  if (argc < 2 || handover_parse(argv[1], a) != 0) return 3;
  uint8_t b[HANDOVER_BLOCK_SIZE];
  if (handover_read(a, b) != 0) return 4;
  dos_init();
  uint32_t state =
      b[kState] | b[kState + 1] << 8 | b[kState + 2] << 16 | uint32_t(b[kState + 3]) << 24;
  const char* qx = std::getenv("QX");
  if (FILE* log = std::fopen((std::string(qx ? qx : ".") + "/passes.log").c_str(), "a")) {
    std::fprintf(log, "pass %d tsr %d\n", b[kPass], (state & ST_TSR_LEFT) ? 1 : 0);
    std::fclose(log);
  }
  const int pass = b[kPass]++;
  state = 0;
  if (pass == 0) {
    dos_chdir("SUB");  // the command must run where the shell left off
    state = ST_RUN_COMMAND;
    std::strcpy(reinterpret_cast<char*>(b + kCommandLine), "echo first > out.txt");
  } else if (pass == 1) {
    state = ST_RUN_QUEUE;
    std::strcpy(reinterpret_cast<char*>(b + kQueue), "echo q1 > q1.txt");
    std::strcpy(reinterpret_cast<char*>(b + kQueue + 128), "echo q2 > q2.txt");
  } else {
    state = ST_QUIT;
  }
  for (int i = 0; i < 4; ++i) b[kState + i] = static_cast<uint8_t>(state >> (8 * i));
  return handover_write(a, b) == 0 ? 0 : 5;
}
