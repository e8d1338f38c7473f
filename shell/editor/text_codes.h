// The characters of a UTF-8 text in the one-byte-a-column store: every character is one code.
// A character of code page 866 keeps its byte where it can; the others take the codes of the
// upper half whose characters the text does not use. Codes and characters map one to one, so
// a line written back unchanged comes out byte for byte as it was read.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

struct TextCodes {
  std::array<char32_t, 256> chars{};  // code -> character; 0 for a free code of the upper half
  std::unordered_map<char32_t, uint8_t> codes;

  TextCodes();
  // The code of c; with `assign`, a character not seen yet takes its own byte when that is free,
  // else the first free code. -1 when it has none.
  int code_of(char32_t c, bool assign);
  // The UTF-8 bytes of a stored line.
  void append_utf8(std::string& out, std::string_view line) const;
  // Code page 866 text (what the dialogs hold) as codes; false when a character of it has no
  // code and `assign` was not given or none was left.
  bool from_cp866(std::string_view text, std::string& out, bool assign);
  // Upper case by code, for matching without case: Latin, Greek and Cyrillic letters.
  uint8_t upper(uint8_t code) const;
};

// Scans a file's bytes piece by piece to tell whether it is UTF-8 text with characters beyond
// ASCII that the codes can hold.
class Utf8Sniffer {
 public:
  void feed(std::string_view bytes);
  // The codes for the text when it is one (null otherwise); ends the scan.
  TextCodes* finish();

 private:
  std::string carry_;  // a character cut by the end of a piece
  std::unordered_map<char32_t, bool> seen_;
  bool bad_ = false;
  bool wide_ = false;  // a character beyond ASCII was seen
};
