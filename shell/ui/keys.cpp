// From BIOS key words to EventCodes.
#include <array>

#include "input.h"
#include "pc.h"

namespace {

constexpr uint16_t e(int index, int ch) { return static_cast<uint16_t>((ch << 8) | index); }

constexpr std::array<uint16_t, 256> make_table() {
  std::array<uint16_t, 256> t{};
  t[0x01] = e(11, 0x1B);
  const char* digits = "1234567890";
  for (int i = 0; i < 10; ++i) t[0x02 + i] = e(0, digits[i]);
  t[0x0C] = e(0, '-');
  t[0x0D] = e(0, '+');
  t[0x0E] = e(25, 0x08);
  t[0x0F] = e(24, 0x09);
  const char* qrow = "QWERTYUIOP";
  for (int i = 0; i < 10; ++i) t[0x10 + i] = e(0, qrow[i]);
  t[0x1A] = e(0, '[');
  t[0x1B] = e(0, ']');
  t[0x1C] = e(26, 0x0D);
  const char* arow = "ASDFGHJKL";
  for (int i = 0; i < 9; ++i) t[0x1E + i] = e(0, arow[i]);
  t[0x27] = e(0, ';');
  t[0x28] = e(0, '\'');
  t[0x29] = e(0, '`');
  t[0x2B] = e(0, '\\');
  const char* zrow = "ZXCVBNM";
  for (int i = 0; i < 7; ++i) t[0x2C + i] = e(0, zrow[i]);
  t[0x33] = e(0, ',');
  t[0x34] = e(0, '.');
  t[0x35] = e(0, '/');
  t[0x37] = e(33, 0);
  t[0x39] = e(0, ' ');
  for (int i = 0; i < 10; ++i) t[0x3B + i] = e(1 + i, 0);
  t[0x47] = e(16, 0);
  t[0x48] = e(12, 0);
  t[0x49] = e(18, 0);
  t[0x4A] = e(23, 0);
  t[0x4B] = e(14, 0);
  t[0x4C] = e(31, 0);
  t[0x4D] = e(15, 0);
  t[0x4E] = e(22, 0);
  t[0x4F] = e(17, 0);
  t[0x50] = e(13, 0);
  t[0x51] = e(19, 0);
  t[0x52] = e(20, 0);
  t[0x53] = e(21, 0);
  for (int i = 0; i < 30; ++i) t[0x54 + i] = e(1 + i % 10, 0);
  t[0x72] = e(28, 0);
  t[0x73] = e(14, 0);
  t[0x74] = e(15, 0);
  t[0x75] = e(17, 0);
  t[0x76] = e(19, 0);
  t[0x77] = e(16, 0);
  for (int i = 0; i < 10; ++i) t[0x78 + i] = e(0, digits[i]);
  t[0x82] = e(0, '-');
  t[0x83] = e(0, '=');
  t[0x84] = e(18, 0);
  for (int s = 0x85; s <= 0x8C; s += 2) {
    t[s] = e(29, 0);
    t[s + 1] = e(30, 0);
  }
  const int grey1[] = {12, 23, 31, 22, 13, 20, 21, 24, 32, 33};
  for (int i = 0; i < 10; ++i) t[0x8D + i] = e(grey1[i], 0);
  t[0x97] = e(16, 0);
  t[0x98] = e(12, 0);
  t[0x99] = e(18, 0);
  t[0x9B] = e(14, 0);
  t[0x9D] = e(15, 0);
  const int grey2[] = {17, 13, 19, 20, 21, 32, 24, 26};
  for (int i = 0; i < 8; ++i) t[0x9F + i] = e(grey2[i], 0);
  t[0xE0] = e(26, 0);
  return t;
}

}  // namespace

const std::array<uint16_t, 256> scan_table = make_table();

void read_key_event(EventRecord* rec) {
  uint16_t word = pc_read_key();
  uint16_t shift = pc_shift_flags();
  uint8_t ch = word & 0xFF, scan = word >> 8;
  rec->ch = ch;
  rec->shift = shift;
  auto character = [&] {
    rec->kind = KIND_CHAR;
    rec->code = ch;
  };
  auto modifiers = [&] {
    if (shift & (KB_LSHIFT | KB_RSHIFT)) rec->code += EV_SHIFT;
    if (shift & KB_CTRL) rec->code += EV_CTRL;
    if (shift & KB_ALT) rec->code += EV_ALT;
  };
  if (scan == 0) return character();  // typed through Alt+keypad, or a character without a key
  uint16_t entry = scan_table[scan];
  if (entry == 0) {
    rec->kind = KIND_UNKNOWN;
    rec->code = 0;
    return;
  }
  if (word == 0xE02F) {  // grey slash of the enhanced keyboard
    rec->kind = KIND_SPECIAL_CHAR;
    rec->code = EV_SLASH;
    return modifiers();
  }
  int index = entry & 0xFF;
  if (index == 0) {
    if (!(shift & (KB_CTRL | KB_ALT))) return character();
    rec->kind = KIND_SPECIAL;
    rec->code = entry >> 8;
    return modifiers();
  }
  rec->kind = KIND_SPECIAL;
  if (ch != 0x7F && ch >= 0x20) {
    if (ch == 0xE0) {
      rec->ch = 0;
    } else if (shift & KB_NUMLOCK) {
      return character();  // keypad digits and grey + - * type characters
    } else {
      rec->kind = KIND_SPECIAL_CHAR;
    }
  }
  rec->code = static_cast<uint16_t>(255 + index);
  modifiers();
}
