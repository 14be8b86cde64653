#include "target/itoa.h"

int format_decimal(std::uint64_t value, char* out) {
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

std::string itoa(std::int64_t value) {
  if (value < 0) return "";
  char digits[20];
  int count = format_decimal(static_cast<std::uint64_t>(value), digits);
  return std::string(digits, static_cast<size_t>(count));
}
