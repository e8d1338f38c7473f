// The fast word scan against a plain one: every place a word may stand relative to the 16-byte
// steps and the end of the bytes, in either case, and the letters beyond ASCII of UTF-8 text.
#include "byte_search.h"

#include <gtest/gtest.h>

#include <string>

#include "page_core.h"

namespace {

char fold_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The first place of `needle` in `text` by comparing every start, ASCII letters folded or not.
size_t plain_find(std::string_view text, std::string_view needle, bool fold) {
  for (size_t i = 0; i + needle.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() &&
           (fold ? fold_ascii(text[i + k]) == fold_ascii(needle[k]) : text[i + k] == needle[k]))
      ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

size_t fast_find(std::string_view text, std::string_view needle, SearchFold fold) {
  const ByteSearch s(needle, fold);
  const char* hit = s.find(text.data(), text.data() + text.size());
  return hit == text.data() + text.size() ? std::string_view::npos : static_cast<size_t>(hit - text.data());
}

TEST(ByteSearch, FindsWhatAPlainScanFindsAtEveryPlace) {
  // Words with rare and common bytes, one byte long, and words whose start repeats inside
  // them; near misses in the filler so that candidates fail their comparison.
  const char* needles[] = {"x", "Needle_1", "aaab", "lorem", "ipsum dolor sit amet, consectetur adipiscing"};
  const std::string filler = "lorem ipsum aaaa Needle_ needle_2 NEEDLE_ ";
  for (const char* needle : needles) {
    const std::string word = needle;
    for (size_t length : {word.size(), word.size() + 1, size_t{31}, size_t{64}, size_t{100}}) {
      for (size_t at = 0; at + word.size() <= length; ++at) {
        std::string text;
        while (text.size() < length) text += filler;
        text.resize(length);
        std::string upper = word;
        for (char& c : upper) c = fold_ascii(c);
        for (bool fold : {false, true}) {
          std::string t = text;
          t.replace(at, word.size(), fold ? upper : word);
          SCOPED_TRACE(testing::Message() << needle << " in " << length << " bytes at " << at << (fold ? " folded" : ""));
          EXPECT_EQ(fast_find(t, word, fold ? SearchFold::ascii : SearchFold::none), plain_find(t, word, fold));
        }
      }
    }
  }
}

TEST(ByteSearch, NoMatchAndTooShort) {
  EXPECT_EQ(fast_find(std::string(1000, 'a'), "ab", SearchFold::ascii), std::string_view::npos);
  EXPECT_EQ(fast_find("abc", "abcd", SearchFold::none), std::string_view::npos);
  EXPECT_EQ(fast_find("", "a", SearchFold::none), std::string_view::npos);
  // As typed: the other case is no match.
  EXPECT_EQ(fast_find(std::string(40, '-') + "Word", "word", SearchFold::none), std::string_view::npos);
}

TEST(ByteSearch, Utf8LettersInEitherCase) {
  const std::string pad(37, '.');
  const struct {
    const char *text, *needle;
    SearchFold fold;
    bool found;
  } cases[] = {
      {"ПРИВЕТ мир", "привет", SearchFold::utf8, true},
      {"ПРИВЕТ мир", "привет", SearchFold::ascii, false},  // code page 866 text folds ASCII only
      {"ПРИВЕТ мир", "привет", SearchFold::none, false},
      {"Ünïcödé ΣΟΦΊΑ", "üNÏCÖDÉ σοφία", SearchFold::utf8, true},
      {"Straße", "STRASSE", SearchFold::utf8, false},  // no letter becomes two
      {"ёлка", "ЁЛКА", SearchFold::utf8, true},
      {"abc", "\xff", SearchFold::utf8, false},  // a byte of no character stands for itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.needle);
    EXPECT_EQ(fast_find(pad + c.text, c.needle, c.fold) != std::string_view::npos, c.found);
  }
}

TEST(ByteSearch, PagerWholeWordsAndTheEnd) {
  // Pieces of a megabyte: words on the seams, the neighbours of a word in the next piece,
  // and a word that ends the file.
  std::string text(3u << 20, 'x');
  const size_t seam = 1u << 20;
  text.replace(seam - 5, 7, " wordy ");  // "word" ends at the seam, its "y" after it
  text.replace(2 * seam - 3, 7, " слов ");    // a Cyrillic word across the second seam
  text.replace(text.size() - 5, 5, " last");
  MemoryReader m(text);
  PageFormat utf8;
  utf8.utf8 = true;
  Pager p(m, utf8);
  const struct {
    const char* needle;
    int64_t from;
    bool whole, match_case;
    int64_t want;
  } finds[] = {
      {"word", 0, false, false, static_cast<int64_t>(seam - 4)},
      {"word", 0, true, false, -1},
      {"wordy", 0, true, false, static_cast<int64_t>(seam - 4)},
      {"ordy", 0, true, false, -1},
      {"СЛОВ", 0, false, false, static_cast<int64_t>(2 * seam - 2)},
      {"СЛОВ", 0, false, true, -1},
      {"слов", 0, true, false, static_cast<int64_t>(2 * seam - 2)},
      {"сло", 0, true, false, -1},  // a Cyrillic letter follows: inside a word
      {"LAST", 0, true, false, static_cast<int64_t>(text.size() - 4)},
      {"last", static_cast<int64_t>(text.size() - 3), false, false, -1},
  };
  for (const auto& f : finds) {
    SCOPED_TRACE(f.needle);
    EXPECT_EQ(p.find(f.from, f.needle, f.whole, f.match_case), f.want);
  }
}

// A reader that says its middle is a hole; the bytes there are not zeros, so that a search
// that reads them shows it.
class HoleReader : public MemoryReader {
 public:
  HoleReader(std::string_view bytes, int64_t from, int64_t to) : MemoryReader(bytes), from_(from), to_(to) {}
  int64_t next_data(int64_t at) override { return at >= from_ && at < to_ ? to_ : at; }

 private:
  int64_t from_, to_;
};

TEST(ByteSearch, PagerPassesOverHoles) {
  std::string text(4u << 20, '.');
  text.replace(2u << 20, 4, "seen");  // inside the hole
  text.replace(3u << 20, 4, "seen");  // after it
  HoleReader r(text, (1u << 20) + 4, (3u << 20) - 100);
  Pager p(r, PageFormat{});
  EXPECT_EQ(p.find(0, "seen", false, false), static_cast<int64_t>(3u << 20));
  // A word with a NUL in it may lie in a hole: read through.
  text.replace((2u << 20) + 4, 1, std::string(1, '\0'));
  EXPECT_EQ(p.find(0, std::string("seen\0", 5), false, true), static_cast<int64_t>(2u << 20));
}

}  // namespace
