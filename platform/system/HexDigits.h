#pragma once
// Hexadecimal digits as the programs read them in form resources, number
// texts and the database server's frames: 0-9, A-F and a-f, nothing else.
// Header only: using it links nothing.
#include <cstdint>
#include <string_view>

namespace sys {

// The value of a hexadecimal digit; -1 for any other character.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One to eight hexadecimal digits as an unsigned 32-bit number; false for an
// empty or longer text, or one with any other character.
constexpr bool ParseHex32(std::string_view text, uint32_t& value) {
  if (text.empty() || text.size() > 8) return false;
  uint32_t v = 0;
  for (char c : text) {
    const int d = HexDigitValue(c);
    if (d < 0) return false;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  value = v;
  return true;
}

}  // namespace sys
