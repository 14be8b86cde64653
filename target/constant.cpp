/*
 * Derives a constant's wrapped 32-bit value and, independently, its operand text.
 */
#include "target/constant.h"

#include <limits>

std::int32_t constant_value(std::string_view digits) {
  constexpr std::uint64_t largest = std::numeric_limits<std::int64_t>::max();
  std::uint64_t value = 0;
  for (char d : digits) {
    std::uint64_t digit = static_cast<std::uint64_t>(d - '0');
    if (value > (largest - digit) / 10) {
      value = largest;
      break;
    }
    value = value * 10 + digit;
  }
  // 4294967297 is kept as 1; a saturated value has its low 32 bits all set and becomes -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::string constant_operand(std::string_view digits) {
  size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return "0";
  return std::string(digits.substr(first));
}
