// What the two back ends of the virtual PC share: the machine state and the back-end hooks.
#pragma once
#include <array>
#include <cstdint>
#include <deque>

#include "mouse_driver.h"
#include "pc.h"

struct PcKey {
  uint16_t word;
  uint16_t shift;
  char32_t ch = 0;  // the typed character, when the terminal sent one
};

class PcBackend {
 public:
  virtual ~PcBackend() = default;
  // Reads whatever input is there, waiting at most wait_ms (real milliseconds; -1: until
  // input comes) when there is none; shows the frame.
  virtual void pump(int wait_ms) = 0;
  // Shows the frame now.
  virtual void present() = 0;
  virtual uint64_t now_ms() = 0;
  virtual void sleep_ms(unsigned ms) = 0;
  virtual void tone(unsigned hz) = 0;
  virtual int max_rows() = 0;
  virtual bool text_ok() = 0;
  // Takes in input that is there without waiting (and without showing every frame).
  virtual void poll_input() {}
  virtual void suspend() {}
  virtual void resume() {}
};

struct PcState {
  std::array<uint8_t, PC_PAGES * PC_PAGE_BYTES> video{};
  // Per cell: the host character (low 21 bits) and the byte it was written with (high 8).
  std::array<uint32_t, PC_PAGES * PC_PAGE_CELLS> chars{};
  PcVideo bios;
  std::deque<PcKey> keys;
  uint16_t live_shift = 0;    // what the keyboard reports between keys
  uint16_t read_shift = 0;    // the shift state of the key just read
  bool read_shift_valid = false;
  char32_t read_char = 0;     // the typed character of the key just read
  MouseDriver mouse;
  bool resized = false;
  bool input_closed = false;
  PcBackend* backend = nullptr;
};

PcState& pc_state();
// Installs a back end (null removes it) and resets the machine to 80x25 colour text.
void pc_install(PcBackend* backend, int rows);
