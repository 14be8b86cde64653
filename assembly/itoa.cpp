#include "assembly/itoa.h"

#include <cstring>

namespace {

constexpr int most_digits = 20;

// Writes the digits of a value above 32 bits to the left of `at`, two
// per division.
char* digits_before(char* at, std::uint64_t value) {
  while (value >= 100) {
    at -= 2;
    std::memcpy(at, digit_pairs + (value % 100) * 2, 2);
    value /= 100;
  }
  if (value >= 10) {
    at -= 2;
    std::memcpy(at, digit_pairs + value * 2, 2);
  } else {
    *--at = static_cast<char>('0' + value);
  }
  return at;
}

}  // namespace

// 32-bit values as put_decimal writes them. Larger ones are made from the
// right into a scratch row and then copied with one fixed-size copy, which
// `out`'s room of 20 allows.
int format_decimal(std::uint64_t value, char* out) {
  if (value <= UINT32_MAX) return static_cast<int>(put_decimal(out, static_cast<std::uint32_t>(value)) - out);
  char row[2 * most_digits];
  char* end = row + most_digits;
  char* at = digits_before(end, value);
  std::memcpy(out, at, most_digits);
  return static_cast<int>(end - at);
}

std::string itoa(std::int64_t value) {
  if (value < 0) return "";
  char digits[20];
  int count = format_decimal(static_cast<std::uint64_t>(value), digits);
  return std::string(digits, static_cast<size_t>(count));
}
