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
      {"README.TXT", "??.TXT", 0},  // wildcards side by side: each takes its characters
      {"AB.TXT", "??.TXT", 1},
      {"A0B3CD.TXT", "?0?3??.*", 1},
      {"A0B3C.TXT", "?0?3??.*", 0},
      {"A", "?*", 0},
      {"AB", "?*", 1},
      {"A", "*?", 0},
      {"AB", "*?", 1},
      {"X", "**", 0},
      {"XYZ", "**", 1},
      {"ABD", "*?D", 1},
      {"AD", "*?D", 0},
      {"ABCD.C", "*??.C", 1},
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
      {"ABC", "A*?", 1},
      {"AB", "A*?", 0},
      {"ABC", "A**", 1},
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
