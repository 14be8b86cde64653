// Decimal text of numbers, as the output format writes them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

// Decimal digits of `value`; the empty text for a negative value.
std::string itoa(std::int64_t value);

// Appends the digits of a non-negative value to `out` without allocating.
// Returns the number of bytes written; `out` needs room for 20.
int format_decimal(std::uint64_t value, char* out);

// "00" to "99": two digits per division.
inline constexpr char digit_pairs[] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The number of decimal digits of `value` (0 has one): from its bit
// width, which leaves two counts possible, and one comparison between
// them.
inline int decimal_width(std::uint32_t value) {
  static constexpr std::uint32_t powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  int guess = (std::bit_width(value | 1) * 1233) >> 12;  // 1233 / 4096 ~ log10(2)
  return guess + ((value | 1) >= powers[guess]);
}

// Writes the digits of `value` at `out` and returns their end. Labels and
// most operands fit in 32 bits; knowing the width first, each pair goes
// straight to its place, with no scratch row to copy.
inline char* put_decimal(char* out, std::uint32_t value) {
  char* end = out + decimal_width(value);
  char* at = end;
  while (value >= 100) {
    std::uint32_t rest = value / 100;
    at -= 2;
    std::memcpy(at, digit_pairs + (value - rest * 100) * 2, 2);
    value = rest;
  }
  if (value >= 10)
    std::memcpy(at - 2, digit_pairs + value * 2, 2);
  else
    at[-1] = static_cast<char>('0' + value);
  return end;
}
