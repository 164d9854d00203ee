#pragma once
// The Windows-1252 code page, the single-byte text of the tables and files
// the programs share: every byte but 0x80..0x9F is the code point of the same
// value; of those 32, five bytes are unassigned.
// Header only: using it links nothing.
#include <cstdint>

namespace sys {

namespace cp1252_detail {
inline constexpr uint16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace cp1252_detail

// The code point of a byte; 0 for an unassigned one.
constexpr uint32_t Cp1252CodePoint(uint8_t byte) {
  return byte >= 0x80 && byte <= 0x9F ? cp1252_detail::kHigh[byte - 0x80] : byte;
}

// The byte that stands for a code point; -1 where the code page has none
// (the code points of the unassigned bytes included).
constexpr int Cp1252Byte(uint32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
  for (int i = 0; i < 32; ++i)
    if (cp1252_detail::kHigh[i] == codePoint) return 0x80 + i;
  return -1;
}

}  // namespace sys
