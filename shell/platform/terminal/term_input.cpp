#include "term_input.h"

#include <algorithm>
#include <array>

#include "bios_keys.h"
#include "cp866.h"
#include "host_text.h"
#include "pc.h"

namespace {

constexpr uint8_t ESC = 0x1B;
// Longer than any key or report: such a CSI is garbage, dropped without being buffered.
constexpr size_t kMaxCsi = 64;
constexpr size_t kMaxSs3 = 8;
constexpr uint16_t kShifts = KB_LSHIFT | KB_RSHIFT;

// Modifier bits of xterm and kitty parameters (the parameter less one). Super, hyper and meta
// have no PC key and are left out.
constexpr uint32_t M_SHIFT = 1, M_ALT = 2, M_CTRL = 4, M_NUMLOCK = 128;

// Kitty's private-use key numbers.
constexpr uint32_t KITTY_FIRST = 57344, KITTY_LAST = 63743;
constexpr uint32_t KITTY_PRINT_SCREEN = 57361;
constexpr uint32_t KITTY_KP_FIRST = 57399, KITTY_KP_LAST = 57427;
constexpr uint32_t KITTY_MOD_FIRST = 57441, KITTY_MOD_LAST = 57454;

constexpr uint8_t NONE = 0xFF;
static_assert(BK_COUNT < 0x80, "key numbers leave bit 7 free for a flag");

struct Keypad {
  uint8_t key;
  bool digit;
};
// Kitty's keypad numbers from KP_0 to KP_BEGIN. The digit keys arrive as digits with NumLock
// on (or Shift with it off), the navigation keys otherwise: each picks its own face.
constexpr Keypad kKittyKeypad[] = {
    {BK_KP0, true},      {BK_KP1, true},       {BK_KP2, true},      {BK_KP3, true},
    {BK_KP4, true},      {BK_KP5, true},       {BK_KP6, true},      {BK_KP7, true},
    {BK_KP8, true},      {BK_KP9, true},       {BK_KP_DOT, true},   {BK_KP_SLASH, false},
    {BK_KP_STAR, false}, {BK_KP_MINUS, false}, {BK_KP_PLUS, false}, {BK_KP_ENTER, false},
    {BK_EQUAL, false},   {BK_COMMA, false},    {BK_KP4, false},     {BK_KP6, false},
    {BK_KP8, false},     {BK_KP2, false},      {BK_KP9, false},     {BK_KP3, false},
    {BK_KP7, false},     {BK_KP1, false},      {BK_KP0, false},     {BK_KP_DOT, false},
    {BK_KP5, false},
};
static_assert(std::size(kKittyKeypad) == KITTY_KP_LAST - KITTY_KP_FIRST + 1);

constexpr uint8_t kKeypadDigits[10] = {BK_KP0, BK_KP1, BK_KP2, BK_KP3, BK_KP4,
                                       BK_KP5, BK_KP6, BK_KP7, BK_KP8, BK_KP9};

// CSI n ~ (VT220, rxvt, the Linux console). Bit 7: rxvt and the console number Shift+F3..F10
// as F13..F20 (25..34); their Shift+F1 and F2 are F11 and F12, which cannot be told apart.
constexpr uint8_t SH = 0x80;
constexpr std::array<uint8_t, 35> kTildeKeys = {
    NONE,       BK_HOME,    BK_INS, BK_DEL,     BK_END,     BK_PGUP,    BK_PGDN,
    BK_HOME,    BK_END,     NONE,   NONE,       BK_F1,      BK_F2,      BK_F3,
    BK_F4,      BK_F5,      NONE,   BK_F6,      BK_F7,      BK_F8,      BK_F9,
    BK_F10,     NONE,       BK_F11, BK_F12,     BK_F3 | SH, BK_F4 | SH, NONE,
    BK_F5 | SH, BK_F6 | SH, NONE,   BK_F7 | SH, BK_F8 | SH, BK_F9 | SH, BK_F10 | SH,
};

// The final letters CSI and SS3 share; NONE for the others.
uint8_t cursor_key(char final) {
  switch (final) {
    case 'A': return BK_UP;
    case 'B': return BK_DOWN;
    case 'C': return BK_RIGHT;
    case 'D': return BK_LEFT;
    case 'H': return BK_HOME;
    case 'F': return BK_END;
    case 'E': return BK_KP5;  // keypad 5 without NumLock ("begin")
    case 'P': return BK_F1;
    case 'Q': return BK_F2;
    case 'R': return BK_F3;
    case 'S': return BK_F4;
    default: return NONE;
  }
}

// rxvt's lower-case arrows: CSI a..d with Shift, SS3 a..d with Ctrl.
uint8_t rxvt_arrow(char final) {
  switch (final) {
    case 'a': return BK_UP;
    case 'b': return BK_DOWN;
    case 'c': return BK_RIGHT;
    case 'd': return BK_LEFT;
    default: return NONE;
  }
}

// The US key under a Cyrillic letter on the standard Russian layout, so that Alt and Ctrl
// combinations work whichever layout is active; 0 for other characters.
char32_t latin_key_of(char32_t c) {
  static constexpr char kRussian[] = "f,dult;pbqrkvyjghcnea[wxio]sm'.z";  // а..я
  if (c >= 0x430 && c <= 0x44F) return static_cast<uint8_t>(kRussian[c - 0x430]);
  if (c >= 0x410 && c <= 0x42F) return static_cast<uint8_t>(kRussian[c - 0x410]);
  if (c == 0x451 || c == 0x401) return '`';  // ё
  return 0;
}

bool is_final(uint8_t c) { return c >= 0x40 && c <= 0x7E; }

TermEvent ignored() { return {}; }

uint32_t bits_of(uint32_t param) { return param ? param - 1 : 0; }

int16_t cell(uint32_t v) { return static_cast<int16_t>(std::clamp<uint32_t>(v, 1, 32767)); }

}  // namespace

// Parameters: fields split by ';', subfields by ':'; a missing or empty one takes a default.
struct TermDecoder::Params {
  static constexpr int F = 6, SUB = 4;
  uint32_t v[F][SUB] = {};
  bool has[F][SUB] = {};
  int fields = 0;

  explicit Params(std::string_view text) {
    int f = 0, s = 0;
    for (char c : text) {
      if (c == ';') {
        ++f;
        s = 0;
      } else if (c == ':') {
        ++s;
      } else if (c >= '0' && c <= '9' && f < F && s < SUB) {
        has[f][s] = true;
        v[f][s] = std::min<uint32_t>(v[f][s] * 10 + (c - '0'), 9999999);
      }
    }
    fields = text.empty() ? 0 : f + 1;
  }
  uint32_t get(int f, int s, uint32_t def) const {
    return f < F && s < SUB && has[f][s] ? v[f][s] : def;
  }
};

void TermDecoder::feed(std::string_view bytes, Out& out) {
  buf_.append(bytes);
  run(false, out);
}

void TermDecoder::timeout(Out& out) {
  run(true, out);
  buf_.clear();
  paste_ = false;
  discard_ = false;
  key_flags_ = 0;
}

bool TermDecoder::pending() const { return !buf_.empty() || paste_ || discard_ || key_flags_ != 0; }

int TermDecoder::timeout_ms() const {
  if (paste_) return TERM_PASTE_TIMEOUT_MS;
  return pending() ? TERM_ESC_TIMEOUT_MS : -1;
}

uint16_t TermDecoder::shift() const {
  if (!tracking_) return key_flags_;
  return held_flags() | (numlock_ ? KB_NUMLOCK : 0);
}

void TermDecoder::reset() {
  buf_.clear();
  paste_ = paste_cr_ = discard_ = discard_digits_ = cpr_expected_ = false;
  tracking_ = numlock_ = false;
  held_ = key_flags_ = 0;
}

void TermDecoder::run(bool flush, Out& out) {
  std::string_view s = buf_;
  size_t pos = 0;
  while (pos < s.size()) {
    if (discard_) {
      // The rest of the sequence ends where it would have ended had it come in one piece.
      auto c = static_cast<uint8_t>(s[pos]);
      if (c == '$' && discard_digits_) {
        discard_ = false;
        ++pos;
        continue;
      }
      if (c >= 0x20 && c <= 0x3F) {
        discard_digits_ = discard_digits_ && c >= '0' && c <= '9';
        ++pos;
        continue;
      }
      discard_ = false;
      if (is_final(c)) ++pos;
      continue;
    }
    std::string_view rest = s.substr(pos);
    size_t n = paste_ ? paste_step(rest, flush, out) : decode(rest, flush, 0, out);
    if (n == 0) {
      if (!flush) break;
      n = rest.size();  // never left waiting once the wait is over
    }
    pos += n;
  }
  buf_.erase(0, pos);
}

size_t TermDecoder::decode(std::string_view s, bool flush, uint16_t extra, Out& out) {
  auto c = static_cast<uint8_t>(s[0]);
  if (c == ESC) return esc(s, flush, extra, out);
  if (c < 0x20 || c == 0x7F) {
    control(c, extra, out);
    return 1;
  }
  char32_t u = c;
  int n = c < 0x80 ? 1 : utf8_decode(s, u);
  if (n == 0) {
    if (!flush) return 0;
    out.push_back(ignored());
    return s.size();
  }
  if (n < 0) {
    out.push_back(ignored());
    return 1;
  }
  type_char(u, extra, out);
  return static_cast<size_t>(n);
}

size_t TermDecoder::esc(std::string_view s, bool flush, uint16_t extra, Out& out) {
  if (s.size() < 2) {
    if (!flush) return 0;
    key(BK_ESC, extra, false, out);
    return 1;
  }
  auto c1 = static_cast<uint8_t>(s[1]);
  if (c1 == '[') return csi(s, flush, extra, out);
  if (c1 == 'O') return ss3(s, flush, extra, out);
  // ESC ESC x, x no sequence: Alt+Esc now, x on its own.
  if (extra & KB_ALT) {
    key(BK_ESC, extra, false, out);
    return 1;
  }
  // ESC prefix: Alt with what follows (ESC ESC [ A is Alt+Up).
  size_t n =
      c1 == ESC ? esc(s.substr(1), flush, KB_ALT, out) : decode(s.substr(1), flush, KB_ALT, out);
  return n ? n + 1 : 0;
}

size_t TermDecoder::csi(std::string_view s, bool flush, uint16_t extra, Out& out) {
  if (s.size() < 3) {
    if (!flush) return 0;
    type_char('[', extra | KB_ALT, out);
    return 2;
  }
  auto c2 = static_cast<uint8_t>(s[2]);
  if (c2 == '[') {  // the Linux console's F1-F5: ESC [ [ A..E
    if (s.size() < 4) {
      if (!flush) return 0;
      out.push_back(ignored());
      return 3;
    }
    auto c3 = static_cast<uint8_t>(s[3]);
    if (c3 >= 'A' && c3 <= 'E')
      key(static_cast<uint8_t>(BK_F1 + (c3 - 'A')), extra, false, out);
    else
      out.push_back(ignored());
    return is_final(c3) ? 4 : 3;
  }
  if (c2 < 0x20 || c2 >= 0x7F) {  // no CSI can go on like this: it was Alt+[
    type_char('[', extra | KB_ALT, out);
    return 2;
  }
  size_t i = 2;
  bool digits = true;
  for (; i < s.size(); ++i) {
    auto c = static_cast<uint8_t>(s[i]);
    if (c == '$' && digits && i > 2) break;  // rxvt's Shift suffix ends a sequence
    if (c < 0x20 || c > 0x3F) break;
    digits = digits && c >= '0' && c <= '9';
  }
  if (i - 2 > kMaxCsi) {
    out.push_back(ignored());
    if (i == s.size()) {
      discard_ = true;
      discard_digits_ = digits;
      return i;
    }
    return is_final(static_cast<uint8_t>(s[i])) || s[i] == '$' ? i + 1 : i;
  }
  if (i == s.size()) {
    if (!flush) return 0;
    out.push_back(ignored());
    return i;
  }
  auto fin = static_cast<uint8_t>(s[i]);
  if (fin != '$' && !is_final(fin)) {  // cut short: that byte starts afresh
    out.push_back(ignored());
    return i;
  }
  std::string_view body = s.substr(2, i - 2);
  if (fin == 'M' && body.empty()) {  // X10 mouse: three raw bytes follow
    if (s.size() < i + 4) {
      if (!flush) return 0;
      out.push_back(ignored());
      return s.size();
    }
    out.push_back(ignored());
    return i + 4;
  }
  char marker = 0;
  if (!body.empty() && body[0] >= 0x3C && body[0] <= 0x3F) {
    marker = body[0];
    body.remove_prefix(1);
  }
  size_t j = 0;
  while (j < body.size() && body[j] >= '0' && body[j] <= ';') ++j;
  if (j != body.size()) {  // intermediates or stray markers: nothing we read
    out.push_back(ignored());
    return i + 1;
  }
  Params p(body);
  if (marker == 0)
    csi_final(static_cast<char>(fin), p, extra, out);
  else if (marker == '<' && (fin == 'M' || fin == 'm'))
    mouse(static_cast<char>(fin), p, out);
  else if (marker == '?' && fin == 'u')
    kitty_flags(p, out);
  else
    out.push_back(ignored());
  return i + 1;
}

void TermDecoder::csi_final(char final, const Params& p, uint16_t extra, Out& out) {
  uint8_t k = cursor_key(final);
  if (final == 'R' && p.fields >= 2 && (cpr_expected_ || p.get(0, 0, 1) > 1)) {
    cpr_expected_ = false;
    TermEvent e;
    e.kind = TermEvent::CURSOR_REPORT;
    e.row = cell(p.get(0, 0, 1));
    e.col = cell(p.get(1, 0, 1));
    out.push_back(e);
  } else if (k != NONE) {
    functional(k, p, extra, false, out);
  } else if (final == 'G') {  // the Linux console's keypad 5
    functional(BK_KP5, p, extra, false, out);
  } else if (final == 'Z') {
    functional(BK_TAB, p, extra | shift_side(), false, out);
  } else if (rxvt_arrow(final) != NONE) {
    functional(rxvt_arrow(final), p, extra | shift_side(), false, out);
  } else if (final == '~' || final == '$' || final == '^' || final == '@') {
    csi_tilde(final, p, extra, out);
  } else if (final == 'u') {
    csi_u(p.get(0, 0, 0), p, extra, out);
  } else if (final == 'O' && tracking_ && held_) {  // focus lost: releases go elsewhere
    held_ = 0;
    out.push_back(mods_event());
  } else {
    out.push_back(ignored());  // focus in/out and the rest
  }
}

void TermDecoder::csi_tilde(char final, const Params& p, uint16_t extra, Out& out) {
  uint32_t n = p.get(0, 0, 0);
  if (final == '~') {
    if (n == 27 && p.fields >= 3) {  // modifyOtherKeys: CSI 27 ; mod ; code ~
      other_key(p.get(2, 0, 0), 0, 0, flags_of(bits_of(p.get(1, 0, 1))) | extra, out);
      return;
    }
    if (n == 200) {
      paste_ = true;
      paste_cr_ = false;
      return;
    }
    if (n >= KITTY_FIRST) {
      csi_u(n, p, extra, out);
      return;
    }
  }
  uint8_t k = n < kTildeKeys.size() ? kTildeKeys[n] : NONE;
  if (k == NONE) {
    out.push_back(ignored());  // a stray paste end among them
    return;
  }
  if (k & SH) extra |= shift_side();
  if (final == '$' || final == '@') extra |= shift_side();
  if (final == '^' || final == '@') extra |= KB_CTRL;
  functional(k & 0x7F, p, extra, false, out);
}

void TermDecoder::csi_u(uint32_t code, const Params& p, uint16_t extra, Out& out) {
  if (code >= KITTY_MOD_FIRST && code <= KITTY_MOD_LAST) {
    modifier_key(code, p, out);
    return;
  }
  uint32_t bits = bits_of(p.get(1, 0, 1));
  bool changed = tracking_ && observe(bits, 0);
  if (p.get(1, 1, 1) == 3) {  // release: only the modifier state learns from it
    out.push_back(changed ? mods_event() : ignored());
    return;
  }
  uint16_t flags = flags_of(bits) | extra;
  if (code >= KITTY_KP_FIRST && code <= KITTY_KP_LAST) {
    const Keypad& kp = kKittyKeypad[code - KITTY_KP_FIRST];
    key(kp.key, flags, kp.digit, out);
  } else if (code == KITTY_PRINT_SCREEN) {
    key(BK_PRTSC, flags, false, out);
  } else if (code >= KITTY_FIRST && code <= KITTY_LAST) {
    out.push_back(ignored());  // F13 and up, media keys, locks, menu
  } else if (p.has[2][0] && code >= 0x20 && code != 0x7F && !(flags & (KB_CTRL | KB_ALT))) {
    for (int s = 0; s < Params::SUB; ++s)  // the text the key typed
      if (p.has[2][s]) type_char(p.v[2][s], flags, out);
  } else {
    other_key(code, p.get(0, 1, 0), p.get(0, 2, 0), flags, out);
  }
}

void TermDecoder::other_key(uint32_t code, uint32_t shifted, uint32_t base, uint16_t flags,
                            Out& out) {
  switch (code) {
    case 8:
    case 0x7F: key(BK_BSP, flags, false, out); return;
    case 9: key(BK_TAB, flags, false, out); return;
    case 13: key(BK_ENTER, flags, false, out); return;
    case 27: key(BK_ESC, flags, false, out); return;
    default: break;
  }
  if (code < 0x20 || code > 0x10FFFF) {
    out.push_back(ignored());
    return;
  }
  char32_t c = code;
  if (flags & (KB_CTRL | KB_ALT)) {
    if (c >= 0x80 && base >= 0x20 && base < 0x7F) c = base;  // the key on the US layout
  } else if (flags & kShifts) {
    BiosKey k;
    bool up;
    if (shifted)
      c = shifted;
    else if (bios_key_of_char(c, k, up) && !up)
      c = bios_key_word(k, KB_LSHIFT) & 0xFF;
  }
  type_char(c, flags, out);
}

size_t TermDecoder::ss3(std::string_view s, bool flush, uint16_t extra, Out& out) {
  size_t i = 2;
  while (i < s.size() && i - 2 < kMaxSs3 && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
  if (i == s.size()) {
    if (!flush) return 0;
    if (i == 2) {
      type_char('O', extra | KB_ALT, out);
      return 2;
    }
    out.push_back(ignored());
    return i;
  }
  auto fin = static_cast<uint8_t>(s[i]);
  if (!is_final(fin)) {
    if (i > 2) {
      out.push_back(ignored());
      return i;
    }
    type_char('O', extra | KB_ALT, out);  // no sequence: it was Alt+O
    return 2;
  }
  // Modifiers: ESC O 1;5 P, or the old form ESC O 5 P.
  Params p(s.substr(2, i - 2));
  uint16_t flags = flags_of(bits_of(p.fields >= 2 ? p.get(1, 0, 1) : p.get(0, 0, 1))) | extra;
  uint8_t k = cursor_key(static_cast<char>(fin));
  if (k != NONE) {
    key(k, flags, false, out);
  } else if (rxvt_arrow(static_cast<char>(fin)) != NONE) {
    key(rxvt_arrow(static_cast<char>(fin)), flags | KB_CTRL, false, out);
  } else if (fin >= 'p' && fin <= 'y') {  // application keypad digits: NumLock is on
    key(kKeypadDigits[fin - 'p'], flags | KB_NUMLOCK, true, out);
  } else {
    switch (fin) {
      case 'n': key(BK_KP_DOT, flags | KB_NUMLOCK, true, out); break;
      case 'M': key(BK_KP_ENTER, flags, false, out); break;
      case 'j': key(BK_KP_STAR, flags, false, out); break;
      case 'k':
      case 'l': key(BK_KP_PLUS, flags, false, out); break;  // 'l' is the VT comma key, where + sits
      case 'm': key(BK_KP_MINUS, flags, false, out); break;
      case 'o': key(BK_KP_SLASH, flags, false, out); break;
      case 'X': type_char('=', flags, out); break;
      default: out.push_back(ignored()); break;
    }
  }
  return i + 1;
}

void TermDecoder::control(uint8_t c, uint16_t extra, Out& out) {
  switch (c) {
    case 0x00: key(BK_SPACE, extra | KB_CTRL, false, out); return;
    case 0x08: key(BK_BSP, extra | (erase_ == 0x08 ? 0 : KB_CTRL), false, out); return;
    case 0x09: key(BK_TAB, extra, false, out); return;
    case 0x0D: key(BK_ENTER, extra, false, out); return;
    case 0x1C: key(BK_BACKSLASH, extra | KB_CTRL, false, out); return;
    case 0x1D: key(BK_RBRACKET, extra | KB_CTRL, false, out); return;
    case 0x1E: key(BK_6, extra | KB_CTRL, false, out); return;
    case 0x1F: key(BK_MINUS, extra | KB_CTRL, false, out); return;
    case 0x7F: key(BK_BSP, extra, false, out); return;
    default: type_char(c - 1 + 'a', extra | KB_CTRL, out); return;  // Ctrl+letter, 0x0A Ctrl+J
  }
}

void TermDecoder::type_char(char32_t c, uint16_t flags, Out& out) {
  BiosKey k;
  bool shifted;
  if (c >= 0x80) {
    if (flags & (KB_CTRL | KB_ALT)) {
      char32_t latin = latin_key_of(c);
      if (latin == 0) {
        // Alt with a letter of no key of the layout (é): the letter itself, Alt held.
        if ((flags & (KB_CTRL | KB_ALT)) == KB_ALT && host_char_cells(c) > 0) {
          emit_key(PC_KEY_HOST_CHAR, flags, out);
          out.back().ch = c;
        } else {
          out.push_back(ignored());
        }
        return;
      }
      bool capital = (c >= 0x410 && c <= 0x42F) || c == 0x401;
      if (capital && !(flags & kShifts)) flags |= shift_side();
      c = latin;
    } else {
      int b = cp866_from_unicode(c);
      // Only real characters: the PC glyphs of control bytes would type control codes.
      if (b >= 0x80 && cp866_char(static_cast<uint8_t>(b)) == c) emit_key(static_cast<uint16_t>(b), flags, out);
      else if (host_char_cells(c) > 0) emit_key(PC_KEY_HOST_CHAR, flags, out);
      else return out.push_back(ignored());
      out.back().ch = c;
      return;
    }
  }
  if (!bios_key_of_char(c, k, shifted)) {
    out.push_back(ignored());
    return;
  }
  if (shifted && !(flags & kShifts)) flags |= shift_side();
  if (flags & (KB_CTRL | KB_ALT))
    key(k, flags, false, out);
  else  // the character decides the face, whatever Shift says (Caps Lock)
    emit_key(bios_key_word(k, shifted ? KB_LSHIFT : 0), flags, out);
}

void TermDecoder::functional(uint8_t k, const Params& p, uint16_t extra, bool digit, Out& out) {
  uint32_t bits = bits_of(p.get(1, 0, 1));
  bool changed = tracking_ && observe(bits, 0);
  if (p.get(1, 1, 1) == 3) {
    out.push_back(changed ? mods_event() : ignored());
    return;
  }
  key(k, flags_of(bits) | extra, digit, out);
}

void TermDecoder::modifier_key(uint32_t code, const Params& p, Out& out) {
  // Held-key bits: left Shift, Ctrl, Alt at 0-2, right ones at 6-8, as kitty numbers them.
  static constexpr uint32_t kOwn[] = {M_SHIFT, M_CTRL, M_ALT, 0, 0, 0, M_SHIFT,
                                      M_CTRL,  M_ALT,  0,     0, 0, 0, 0};
  static_assert(std::size(kOwn) == KITTY_MOD_LAST - KITTY_MOD_FIRST + 1);
  uint32_t i = code - KITTY_MOD_FIRST;
  tracking_ = true;
  key_flags_ = 0;
  // A modifier's own bit says nothing about which side: its event type does.
  observe(bits_of(p.get(1, 0, 1)), kOwn[i]);
  if (kOwn[i]) {
    if (p.get(1, 1, 1) == 3)
      held_ &= static_cast<uint16_t>(~(1u << i));
    else
      held_ |= static_cast<uint16_t>(1u << i);
  }
  out.push_back(mods_event());
}

void TermDecoder::mouse(char final, const Params& p, Out& out) {
  uint32_t b = p.get(0, 0, 0);
  if (p.fields < 3 || b >= 128) {  // buttons 8 and up have no mouse-driver bit
    out.push_back(ignored());
    return;
  }
  TermEvent e;
  e.kind = TermEvent::MOUSE;
  e.shift =
      static_cast<uint16_t>((b & 4 ? shift_side() : 0) | (b & 8 ? KB_ALT : 0) |
                            (b & 16 ? KB_CTRL : 0) | (tracking_ && numlock_ ? KB_NUMLOCK : 0));
  e.motion = (b & 32) != 0;
  e.col = cell(p.get(1, 0, 1));
  e.row = cell(p.get(2, 0, 1));
  uint32_t low = b & 3;
  if (b & 64) {  // wheel: up and down only, reported as presses
    if (low > 1 || final == 'm') {
      out.push_back(ignored());
      return;
    }
    e.button = static_cast<uint8_t>(3 + low);
    e.press = true;
  } else if (low == 3) {  // motion with no button down
    if (!e.motion) {
      out.push_back(ignored());
      return;
    }
  } else {
    static constexpr uint8_t kButton[] = {0, 2, 1};  // SGR: left, middle, right
    e.button = kButton[low];
    e.press = final == 'M';
  }
  out.push_back(e);
}

void TermDecoder::kitty_flags(const Params& p, Out& out) {
  TermEvent e;
  e.kind = TermEvent::KITTY_FLAGS;
  e.kitty_flags = static_cast<uint16_t>(std::min<uint32_t>(p.get(0, 0, 0), 0xFFFF));
  tracking_ = (e.kitty_flags & 8) != 0;  // all keys as escapes: modifier keys are reported
  held_ = key_flags_ = 0;
  numlock_ = false;
  out.push_back(e);
}

size_t TermDecoder::paste_step(std::string_view s, bool flush, Out& out) {
  static constexpr std::string_view kEnd = "\x1b[201~";
  auto c = static_cast<uint8_t>(s[0]);
  if (c == ESC) {
    if (s.substr(0, kEnd.size()) == kEnd) {
      paste_ = false;
      return kEnd.size();
    }
    if (s.size() < kEnd.size() && kEnd.substr(0, s.size()) == s) return flush ? s.size() : 0;
    return 1;  // any other ESC is dropped
  }
  bool after_cr = paste_cr_;
  paste_cr_ = c == '\r';
  if (c == '\r' || c == '\t' || (c == '\n' && !after_cr)) {
    type_char(' ', 0, out);
    return 1;
  }
  if (c < 0x20 || c == 0x7F) return 1;
  char32_t u = c;
  int n = c < 0x80 ? 1 : utf8_decode(s, u);
  if (n == 0) return flush ? s.size() : 0;
  if (n < 0) {
    out.push_back(ignored());
    return 1;
  }
  type_char(u, 0, out);
  return static_cast<size_t>(n);
}

void TermDecoder::key(uint8_t k, uint16_t flags, bool digit, Out& out) {
  emit_key(bios_key_word(static_cast<BiosKey>(k), flags, digit), flags, out);
}

void TermDecoder::emit_key(uint16_t word, uint16_t flags, Out& out) {
  if (word == 0) {
    out.push_back(ignored());
    return;
  }
  if (!tracking_) key_flags_ = flags & (kShifts | KB_CTRL | KB_ALT);
  TermEvent e;
  e.kind = TermEvent::KEY;
  e.key = word;
  e.shift = static_cast<uint16_t>(flags | (tracking_ && numlock_ ? KB_NUMLOCK : 0));
  out.push_back(e);
}

TermEvent TermDecoder::mods_event() const {
  TermEvent e;
  e.kind = TermEvent::MODS;
  e.shift = shift();
  return e;
}

uint16_t TermDecoder::flags_of(uint32_t bits) const {
  return static_cast<uint16_t>((bits & M_SHIFT ? shift_side() : 0) | (bits & M_ALT ? KB_ALT : 0) |
                               (bits & M_CTRL ? KB_CTRL : 0) | (bits & M_NUMLOCK ? KB_NUMLOCK : 0));
}

bool TermDecoder::observe(uint32_t bits, uint32_t own) {
  struct Kind {
    uint32_t bit;
    uint16_t left, right;  // held bits
  };
  static constexpr Kind kKinds[] = {
      {M_SHIFT, 1 << 0, 1 << 6}, {M_CTRL, 1 << 1, 1 << 7}, {M_ALT, 1 << 2, 1 << 8}};
  uint16_t before = shift();
  numlock_ = (bits & M_NUMLOCK) != 0;
  for (const Kind& k : kKinds) {
    if (k.bit == own) continue;
    if (!(bits & k.bit))
      held_ &= static_cast<uint16_t>(~(k.left | k.right));
    else if (!(held_ & (k.left | k.right)))
      held_ |= k.left;  // held, side unknown
  }
  return shift() != before;
}

uint16_t TermDecoder::held_flags() const {
  return static_cast<uint16_t>((held_ & 1 << 0 ? KB_LSHIFT : 0) | (held_ & 1 << 6 ? KB_RSHIFT : 0) |
                               (held_ & (1 << 1 | 1 << 7) ? KB_CTRL : 0) |
                               (held_ & (1 << 2 | 1 << 8) ? KB_ALT : 0));
}

uint16_t TermDecoder::shift_side() const {
  uint16_t s = held_flags() & kShifts;
  return s ? s : static_cast<uint16_t>(KB_LSHIFT);
}
