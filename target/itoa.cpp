/*
 * Formats numbers two digits at a time from a table of pairs. The digit count is found first, so
 * the digits can be filled in from the right, straight into their final place.
 */
#include "target/itoa.h"

#include <cstring>

namespace {

int digit_count(std::uint64_t value) {
  // For 12345 the value goes 12345, 123, 1 while the count goes 1, 3, 5.
  int count = 1;
  while (value >= 100) {
    value /= 100;
    count += 2;
  }
  return value >= 10 ? count + 1 : count;
}

// "00" to "99": two digits per division.
constexpr char digit_pairs[] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

int format_decimal(std::uint64_t value, char* out) {
  if (value < 100) {
    if (value < 10) {
      *out = static_cast<char>('0' + value);
      return 1;
    }
    std::memcpy(out, digit_pairs + value * 2, 2);
    return 2;
  }
  int count = digit_count(value);
  char* at = out + count;
  // 12345 stores 45, then 23, and leaves the 1 for the code below.
  while (value >= 100) {
    std::uint64_t pair = (value % 100) * 2;
    value /= 100;
    *--at = digit_pairs[pair + 1];
    *--at = digit_pairs[pair];
  }
  if (value >= 10) {
    *--at = digit_pairs[value * 2 + 1];
    *--at = digit_pairs[value * 2];
  } else {
    *--at = static_cast<char>('0' + value);
  }
  return count;
}

std::string itoa(std::int64_t value) {
  if (value < 0) return "";
  // The largest signed value has 19 digits, and no terminator is written.
  char digits[20];
  int count = format_decimal(static_cast<std::uint64_t>(value), digits);
  return std::string(digits, static_cast<size_t>(count));
}
