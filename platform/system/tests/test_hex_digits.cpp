// Hexadecimal digits and the up-to-eight-digit numbers built from them.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/system/HexDigits.h"

using namespace sys;

TEST(HexDigits, OnlyDigitsAndBothCasesOfAToFAreDigits) {
  for (int c = 0; c < 256; ++c) {
    const char ch = char(c);
    int expected = -1;
    if (ch >= '0' && ch <= '9') expected = ch - '0';
    if (ch >= 'a' && ch <= 'f') expected = ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') expected = ch - 'A' + 10;
    EXPECT_EQ(HexDigitValue(ch), expected) << c;
  }
}

TEST(HexDigits, NumbersOfOneToEightDigits) {
  uint32_t v = 7;
  EXPECT_TRUE(ParseHex32("0", v));
  EXPECT_EQ(v, 0u);
  EXPECT_TRUE(ParseHex32("fFfFfFfF", v));
  EXPECT_EQ(v, 0xFFFFFFFFu);
  EXPECT_TRUE(ParseHex32("00A1", v));
  EXPECT_EQ(v, 0xA1u);
  // Refused texts leave the value as it was.
  v = 7;
  for (const char* bad : {"", "123456789", "12 4", " 1", "1g", "-1", "0x1"}) {
    EXPECT_FALSE(ParseHex32(bad, v)) << bad;
    EXPECT_EQ(v, 7u) << bad;
  }
}
