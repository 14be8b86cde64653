/*
 * Trims leading zeros as text: "007" gives "7", empty gives "0".
 */
#include "translation/constant.h"

std::string constant_operand(std::string_view digits) {
  size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return "0";
  return std::string(digits.substr(first));
}
