// The binary operations on 64-bit values, with their failures.
#pragma once

#include <cstdint>
#include <string>

#include "kelvm/opcode.h"

// x op y into r; false when it overflows or divides by zero.
inline bool apply_binary(opcode op, std::int64_t x, std::int64_t y, std::int64_t& r) {
  switch (op) {
    case opcode::add: return !__builtin_add_overflow(x, y, &r);
    case opcode::sub: return !__builtin_sub_overflow(x, y, &r);
    case opcode::mult: return !__builtin_mul_overflow(x, y, &r);
    case opcode::div:
      if (y == 0 || (y == -1 && x == INT64_MIN)) return false;
      r = x / y;  // truncates toward zero
      return true;
    case opcode::eq: r = x == y; return true;
    case opcode::neq: r = x != y; return true;
    case opcode::ge: r = x >= y; return true;
    case opcode::gt: r = x > y; return true;
    case opcode::le: r = x <= y; return true;
    case opcode::lt: r = x < y; return true;
    case opcode::and_: r = x != 0 && y != 0; return true;
    default:  // or_
      r = x != 0 || y != 0;
      return true;
  }
}

// Why x op y failed.
inline std::string binary_failure(opcode op, std::int64_t x, std::int64_t y) {
  if (op == opcode::div && y == 0) return "division by zero: " + std::to_string(x) + " / 0";
  const char* sign = op == opcode::add ? " + " : op == opcode::sub ? " - " : op == opcode::mult ? " * " : " / ";
  return std::string(mnemonic(op)) + " overflows: " + std::to_string(x) + sign + std::to_string(y);
}
