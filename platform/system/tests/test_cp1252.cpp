// The Windows-1252 code page both ways: what every byte stands for, and that
// only the bytes it assigns come back from a code point.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/system/Cp1252.h"

using namespace sys;

TEST(Cp1252, EveryAssignedByteComesBackFromItsCodePointAndNoOtherDoes) {
  int unassigned = 0;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const uint32_t cp = Cp1252CodePoint(uint8_t(b));
    if (b != 0 && cp == 0) {
      ++unassigned;
      // The C1 control of an unassigned byte is no character of the page.
      EXPECT_EQ(Cp1252Byte(uint32_t(b)), -1);
      continue;
    }
    EXPECT_EQ(Cp1252Byte(cp), b);
  }
  EXPECT_EQ(unassigned, 5);
  for (uint8_t b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(Cp1252CodePoint(b), 0u) << int(b);
}

TEST(Cp1252, HighBytesAreTheirTypographicCharacters) {
  EXPECT_EQ(Cp1252CodePoint(0x80), 0x20ACu);  // euro sign
  EXPECT_EQ(Cp1252CodePoint(0x8A), 0x0160u);
  EXPECT_EQ(Cp1252CodePoint(0x96), 0x2013u);
  EXPECT_EQ(Cp1252CodePoint(0x9F), 0x0178u);
  EXPECT_EQ(Cp1252CodePoint(0xA0), 0xA0u);
  EXPECT_EQ(Cp1252CodePoint(0xFF), 0xFFu);
  EXPECT_EQ(Cp1252Byte(0x20AC), 0x80);
  EXPECT_EQ(Cp1252Byte(0x0100), -1);
  EXPECT_EQ(Cp1252Byte(0x1F600), -1);
}
