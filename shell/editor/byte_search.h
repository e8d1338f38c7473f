// Finding a word in a large run of bytes fast: two of its rarest bytes are looked for 16
// positions at a time, and only where both stand is the whole word compared.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

enum class SearchFold : uint8_t {
  none,   // every byte as typed
  ascii,  // ASCII letters in either case (code page 866 text)
  utf8,   // UTF-8 text: Latin, Greek and Cyrillic letters in either case as well
};

class ByteSearch {
 public:
  // A word of 1 to 255 bytes; with SearchFold::utf8 the word is UTF-8 too.
  ByteSearch(std::string_view needle, SearchFold fold);
  size_t size() const { return size_; }
  // The first match wholly inside [b, e); e when there is none.
  const char* find(const char* b, const char* e) const;

 private:
  // One character of the word: its byte forms, all of the same length.
  struct Unit {
    uint8_t at = 0, length = 0, count = 0;
    std::array<std::array<uint8_t, 4>, 4> forms{};
  };
  // A byte position of the word and the bytes that may stand there.
  struct Anchor {
    int at = 0;
    uint8_t count = 0;
    std::array<uint8_t, 4> bytes{};
  };
  bool matches(const uint8_t* at) const;
  bool anchored(const uint8_t* at, const Anchor& a) const;
  Anchor anchor_at(int at) const;

  std::vector<Unit> units_;
  std::vector<uint8_t> exact_;  // the word itself when no letter has a second form
  size_t size_ = 0;
  Anchor a_, b_;
};
