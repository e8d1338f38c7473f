// Terminal input bytes -> the virtual PC's keyboard and mouse: enhanced-keyboard BIOS key words
// with their shift flags, SGR mouse reports, and the terminal's answers to queries. Pure: no
// I/O and no clock; the back end feeds the bytes it reads and calls timeout() when input has
// been quiet for timeout_ms().
//
// Understood: plain bytes and UTF-8 (CP866 characters, scan code 0); Ctrl letters; Alt as an
// ESC prefix; xterm/VT sequences (CSI and SS3 with modifier parameters, CSI n ~, the
// application keypad); xterm's modifyOtherKeys (CSI 27;mod;code ~) and CSI u; the kitty
// keyboard protocol (alternate keys, event types, associated text, bare modifiers); the Linux
// console's F1-F5 (ESC [[A..E); rxvt's $ ^ @ suffixes and its shifted arrows; SGR mouse;
// cursor-position and kitty-flags replies; bracketed paste; focus reports.
//
// Choices where terminals are ambiguous:
// - 0x00 is Ctrl+Space (0x3920); 0x08 is Ctrl+Backspace (0x0E7F), which is what terminals
//   whose Backspace sends 0x7F send for it, unless set_erase(0x08) says Backspace itself
//   sends 0x08; 0x7F is Backspace; 0x0A is Ctrl+J, 0x0D Enter, 0x09 Tab.
// - CSI 1;mod R is F3 with modifiers unless a cursor report is expected; CSI row;col R with
//   a row above 1 is always a report.
// - ESC [ and ESC O left alone by the timeout are Alt+[ and Alt+Shift+O.
// - Combinations the BIOS has no word for (Ctrl+1, Alt+keypad digits) are IGNORED.
// - Alt or Ctrl with a Russian letter is the US key under it on the standard Russian layout
//   (Alt+ф is Alt+A), as a PC keyboard driver keeps the scan codes.
// - SS3 l (the VT keypad's comma, where PC keypads have grey +) is grey +.
// - A typed character code page 866 has not is the key word PC_KEY_HOST_CHAR (scan 0xFE,
//   which no key has) with the character in `ch`; one it has is its byte, `ch` holding it too.
//   Characters never drawn as themselves (controls, direction overrides) are IGNORED.
// - Pasted text comes as characters only: line breaks and tabs become one blank each, other
//   control characters are dropped, so a paste never presses Enter, Tab or Esc.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TermEvent {
  enum Kind : uint8_t { KEY, MODS, MOUSE, CURSOR_REPORT, KITTY_FLAGS, IGNORED } kind = IGNORED;
  uint16_t key = 0;    // KEY: the enhanced-keyboard BIOS key word (scan << 8 | character)
  uint16_t shift = 0;  // KEY/MODS/MOUSE: KB_* shift flags in force (KB_NUMLOCK when known)
  // MOUSE: SGR report. button 0 left, 1 right, 2 middle; wheel up/down as button 3/4. press:
  // the button is down (a press, or motion with it held); false on release and bare motion.
  uint8_t button = 0;
  bool press = false;
  bool motion = false;
  int16_t col = 0, row = 0;  // 1-based cells; CURSOR_REPORT: the reported position
  uint16_t kitty_flags = 0;  // KITTY_FLAGS: the answer to CSI ? u
  char32_t ch = 0;  // KEY: the character typed, for a key word of a typed non-ASCII character
};

// How long a lone ESC (or a cut sequence) waits for the rest. A terminal writes a sequence in
// one go, so its bytes arrive together even over a network; the Esc key should not feel slow
// (a tenth of a second is noticed). Not subject to QX_TIME_SCALE.
constexpr int TERM_ESC_TIMEOUT_MS = 50;
// Inside a bracketed paste, how long to wait for its end marker before giving up on it: a
// large paste may arrive in pieces.
constexpr int TERM_PASTE_TIMEOUT_MS = 1000;

class TermDecoder {
 public:
  // Decodes bytes; complete events go to out. An incomplete sequence at the end is kept.
  void feed(std::string_view bytes, std::vector<TermEvent>& out);
  // No byte came within timeout_ms(): whatever is pending is flushed (a lone ESC is the Esc
  // key, 0x011B; a cut sequence is IGNORED) and an unfinished paste ends.
  void timeout(std::vector<TermEvent>& out);
  bool pending() const;
  // How long to wait for more input before calling timeout(); -1 when nothing is pending.
  int timeout_ms() const;
  // Shift state between keys. Kitty's bare modifier reports (flag 8, "all keys as escape
  // codes", as in flags 31) keep it current, left and right Shift apart. Otherwise it is what the last key reported (held through
  // auto-repeat) and falls back to 0 once input has been quiet: timeout() clears it, and
  // until then pending() is true.
  uint16_t shift() const;
  // A cursor-position request (CSI 6 n) went out: the next CSI row;col R answers it, even one
  // that also reads as a modified F3. false withdraws the expectation.
  void expect_cursor_report(bool expect = true) { cpr_expected_ = expect; }
  // The byte the terminal's Backspace key sends (the tty's erase character); 0x7F by default.
  void set_erase(uint8_t byte) { erase_ = byte; }
  // Forgets pending bytes, paste, expectations and modifier state (after a program ran).
  void reset();

 private:
  struct Params;
  using Out = std::vector<TermEvent>;

  void run(bool flush, Out& out);
  size_t decode(std::string_view s, bool flush, uint16_t extra, Out& out);
  size_t esc(std::string_view s, bool flush, uint16_t extra, Out& out);
  size_t csi(std::string_view s, bool flush, uint16_t extra, Out& out);
  size_t ss3(std::string_view s, bool flush, uint16_t extra, Out& out);
  size_t paste_step(std::string_view s, bool flush, Out& out);
  void control(uint8_t c, uint16_t extra, Out& out);
  void csi_final(char final, const Params& p, uint16_t extra, Out& out);
  void csi_tilde(char final, const Params& p, uint16_t extra, Out& out);
  void csi_u(uint32_t code, const Params& p, uint16_t extra, Out& out);
  void other_key(uint32_t code, uint32_t shifted, uint32_t base, uint16_t flags, Out& out);
  void functional(uint8_t k, const Params& p, uint16_t extra, bool digit, Out& out);
  void modifier_key(uint32_t code, const Params& p, Out& out);
  void mouse(char final, const Params& p, Out& out);
  void kitty_flags(const Params& p, Out& out);
  void type_char(char32_t c, uint16_t flags, Out& out);
  void key(uint8_t k, uint16_t flags, bool digit, Out& out);
  void emit_key(uint16_t word, uint16_t flags, Out& out);
  TermEvent mods_event() const;
  uint16_t flags_of(uint32_t bits) const;
  // Learns the held modifiers from a kitty event's bits (own: the kind of modifier key the
  // event is about, whose side its press or release tells). True when shift() changed.
  bool observe(uint32_t bits, uint32_t own);
  uint16_t held_flags() const;
  uint16_t shift_side() const;

  std::string buf_;
  bool paste_ = false;
  bool paste_cr_ = false;  // the last pasted byte was CR: an LF after it adds no blank
  bool discard_ = false;   // dropping the rest of an overlong CSI
  bool discard_digits_ = false;  // what it dropped so far was digits: rxvt's '$' still ends it
  bool cpr_expected_ = false;
  uint8_t erase_ = 0x7F;
  bool tracking_ = false;   // kitty reports modifier keys themselves
  uint16_t held_ = 0;       // modifier keys down, one bit per kitty modifier code
  bool numlock_ = false;    // kitty's lock bit, while tracking
  uint16_t key_flags_ = 0;  // without tracking: the last key's modifiers, until quiet
};
