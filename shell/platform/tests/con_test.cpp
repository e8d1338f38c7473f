#include <gtest/gtest.h>

#include <string>

#include "con.h"

namespace {

TEST(Con, KnowsTheNamesOfCodePage866) {
  struct Case {
    const char* charset;
    bool cp866;
  };
  const Case cases[] = {
      {"CP866", true},   {"cp866", true},   {"IBM866", true},  {"ibm-866", true},
      {"866", true},     {"csIBM866", true}, {"UTF-8", false}, {"KOI8-R", false},
      {"CP1251", false}, {"ANSI_X3.4-1968", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(con_charset_is_cp866(c.charset), c.cp866) << c.charset;
}

TEST(Con, EncodesForTheTerminalKeepingTheConsoleControls) {
  // "\rУдаляем ░\bV" in code page 866, with a line feed.
  const std::string cp866 = "\r\x93\xA4\xA0\xAB\xEF\xA5\xAC \xB0\bV\n";
  EXPECT_EQ(con_encode(cp866, false), "\rУдаляем ░\bV\n");
  EXPECT_EQ(con_encode(cp866, true), cp866);
}

}  // namespace
