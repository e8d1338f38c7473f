// The wildcard matcher: '*' is at least one character, '?' exactly one.
#include "match_wild.h"

#include <gtest/gtest.h>

TEST(MatchWild, Table) {
  struct Case {
    const char* name;
    const char* pattern;
    int want;
  } cases[] = {
      {"README.TXT", "READ*.T?T", 1},
      {"README.TXT", "??.TXT", -1},
      {"readme.txt", "README.*", 1},  // without regard to case
      {"A", "A*", 0},                 // '*' needs a character
      {"AB", "AB?", 0},               // '?' needs one
      {"ABC", "AB?", 1},
      {"A.TXT", "*.TXT", 1},
      {".TXT", "*.TXT", 0},
      {"ANYTHING", "*.*", 1},
      {"", "*.*", 1},  // "*.*" matches everything, even before the empty check
      {"", "A", -1},
      {"A", "", -1},
      {"ABC", "A*?", -1},
      {"ABC", "A**", -1},
      {"LETTER.TXT", "*.TXT", 1},
      {"LETTER.DOC", "*.TXT", 0},
      {"PROG.EXE", "*", 1},
      {"\x8f\xe0\xa8", "\x8f*", 1},  // Cyrillic letters of code page 866
      {"\xaf\xe0\xa8", "\x8f\x90\x88", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(match_wild(c.name, c.pattern), c.want) << c.name << " " << c.pattern;
}

TEST(MatchWild, LongTextsAreCutNotOverrun) {
  std::string name(500, 'A'), pattern(500, 'A');
  EXPECT_EQ(match_wild(name.c_str(), pattern.c_str()), 1);
  EXPECT_EQ(match_wild(nullptr, "*"), -1);
}
