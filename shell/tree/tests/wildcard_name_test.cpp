// Filling a wildcard target name from a source name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tree.h"

namespace {

TEST(WildcardName, Expansions) {
  struct Case {
    const char* source;
    const char* target;
    const char* result;
  } cases[] = {
      {"READ.ME", "*.BAK", "READ.BAK"},
      {"LETTER.TXT", "?????2.*", "LETTE2.TXT"},
      {"C:\\DOCS\\LETTER.TXT", "*.OLD", "LETTER.OLD"},
      {"C:LETTER.TXT", "X*", "XETTER.TXT"},
      {"READ.ME", "*.*", "READ.ME"},
      {"READ.ME", "*", "READ.ME"},
      {"READ.ME", "????.?", "READ.M"},
      {"READ.ME", "NEW.?", "NEW.."},  // positions follow the target, dots or not
      // Asking for characters past the end of the source gives nothing for them.
      {"AB", "????????.???", "AB."},
      {"A.B", "?.?????", "A.B"},
      {"", "*.BAK", ".BAK"},
      // The result is a file name: never more than 12 characters.
      {"ABCDEFGHIJKLMNOPQRST", "*", "ABCDEFGHIJKL"},
      {"ABCDEFGH.TXT", "X*Y*", "XBCDEFGH.TXT"},
      // Without a wildcard, or longer than a name, the target stays.
      {"READ.ME", "PLAIN.TXT", "PLAIN.TXT"},
      {"READ.ME", "C:\\DOCS\\*.BAK", "C:\\DOCS\\*.BAK"},
  };
  for (const Case& c : cases) {
    char target[80];
    std::snprintf(target, sizeof target, "%s", c.target);
    expand_wildcard_name(c.source, target);
    EXPECT_STREQ(target, c.result) << c.source << " + " << c.target;
  }
}

TEST(WildcardName, NeverWritesPastTheTarget) {
  char small[7] = "*.BAK";  // room for six characters
  expand_wildcard_name("LONGNAME.TXT", std::span<char>(small, 6));
  EXPECT_EQ(std::string(small), "LONGN");
  EXPECT_EQ(small[6], 0);
  char unterminated[5] = {'*', '.', 'B', 'A', 'K'};
  expand_wildcard_name("READ.ME", unterminated);
  EXPECT_EQ(std::string(unterminated, 5), "*.BAK") << "a target without its end is left";
}

}  // namespace
