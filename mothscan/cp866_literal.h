// "text"_866: a UTF-8 literal turned into code page 866 bytes at compile time, so the program
// holds its texts as the console shows them. Only the characters the program uses are known
// here; any other one stops the build.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace cp866_literal {

consteval unsigned char to_cp866(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  if (c >= 0x0410 && c <= 0x043F) return static_cast<unsigned char>(0x80 + (c - 0x0410));
  if (c >= 0x0440 && c <= 0x044F) return static_cast<unsigned char>(0xE0 + (c - 0x0440));
  switch (c) {
    case 0x0401: return 0xF0;  // Ё
    case 0x0451: return 0xF1;  // ё
    case 0x2591: return 0xB0;  // ░
    case 0x2550: return 0xCD;  // ═
    case 0x2551: return 0xBA;  // ║
    case 0x2554: return 0xC9;  // ╔
    case 0x2557: return 0xBB;  // ╗
    case 0x255A: return 0xC8;  // ╚
    case 0x255D: return 0xBC;  // ╝
  }
  throw "character without a code page 866 byte in a _866 literal";
}

template <size_t N>
struct Text {
  std::array<char, N> bytes{};
  size_t size = 0;

  consteval Text(const char (&utf8)[N]) {
    for (size_t i = 0; i + 1 < N;) {
      auto b = static_cast<unsigned char>(utf8[i]);
      int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      char32_t c = len == 1 ? b : b & (0x7F >> len);
      for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
      bytes[size++] = static_cast<char>(to_cp866(c));
      i += len;
    }
  }
};

}  // namespace cp866_literal

template <cp866_literal::Text T>
constexpr std::string_view operator""_866() {
  return {T.bytes.data(), T.size};  // a template parameter object lives as long as the program
}
