#include "cp866.h"

#include <gtest/gtest.h>

TEST(Cp866, CyrillicAndBoxDrawingRoundTrip) {
  const std::string utf8 = "Привет ║═╔ ░ Ёё №";
  std::string bytes = utf8_to_cp866(utf8);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x8F);  // П
  EXPECT_EQ(cp866_to_utf8(bytes), utf8);
  EXPECT_TRUE(utf8_fits_cp866(utf8));
  EXPECT_FALSE(utf8_fits_cp866("日本"));
  EXPECT_EQ(utf8_to_cp866("a日b"), "a?b");
}

TEST(Cp866, ControlBytesHaveGlyphs) {
  EXPECT_EQ(cp866_glyph(27), U'←');
  EXPECT_EQ(cp866_glyph(127), U'⌂');
  EXPECT_EQ(cp866_glyph(0), U' ');
  for (int b = 1; b < 256; ++b) EXPECT_EQ(cp866_from_unicode(cp866_glyph(b)), b) << b;
}

TEST(Cp866, Utf8DecodeIncompleteAndInvalid) {
  char32_t c;
  EXPECT_EQ(utf8_decode("\xD0", c), 0);
  EXPECT_EQ(utf8_decode("\xFF", c), -1);
  EXPECT_EQ(utf8_decode("\xD0\x41", c), -1);
  EXPECT_EQ(utf8_decode("\xD0\x9F", c), 2);
  EXPECT_EQ(c, U'П');
}
