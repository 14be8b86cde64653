// The binary operations on 64-bit values, with their failures.
#pragma once

#include <cstdint>
#include <string>

#include "kelvm/opcode.h"

// One function per operation, named after it: x op y into r; false when it
// overflows or divides by zero.
namespace operation_of {

inline bool add(std::int64_t x, std::int64_t y, std::int64_t& r) { return !__builtin_add_overflow(x, y, &r); }
inline bool sub(std::int64_t x, std::int64_t y, std::int64_t& r) { return !__builtin_sub_overflow(x, y, &r); }
inline bool mult(std::int64_t x, std::int64_t y, std::int64_t& r) { return !__builtin_mul_overflow(x, y, &r); }
// Values that fit in 32 bits (nearly all) take the processor's 32-bit
// division, several times faster than its 64-bit one on many x86 cores.
inline bool fits_32(std::int64_t v) { return static_cast<std::uint64_t>(v) + 0x80000000u <= 0xffffffffu; }
inline bool div(std::int64_t x, std::int64_t y, std::int64_t& r) {
  if (fits_32(x) && fits_32(y) && y > 0) {
    r = static_cast<std::int32_t>(x) / static_cast<std::int32_t>(y);  // truncates toward zero
    return true;
  }
  if (y == 0 || (y == -1 && x == INT64_MIN)) return false;
  r = x / y;
  return true;
}
#define KELVM_LOGICAL(name, expr)                                     \
  inline bool name(std::int64_t x, std::int64_t y, std::int64_t& r) { \
    r = (expr);                                                       \
    return true;                                                      \
  }
KELVM_LOGICAL(eq, x == y)
KELVM_LOGICAL(neq, x != y)
KELVM_LOGICAL(ge, x >= y)
KELVM_LOGICAL(gt, x > y)
KELVM_LOGICAL(le, x <= y)
KELVM_LOGICAL(lt, x < y)
KELVM_LOGICAL(and_, x != 0 && y != 0)
KELVM_LOGICAL(or_, x != 0 || y != 0)
#undef KELVM_LOGICAL

}  // namespace operation_of

// x op y into r for a binary `op`; false when it overflows or divides by zero.
inline bool apply_binary(opcode op, std::int64_t x, std::int64_t y, std::int64_t& r) {
  switch (op) {
#define KELVM_APPLY(name, ...) \
  case opcode::name: return operation_of::name(x, y, r);
    KELVM_BINARY_OPCODES(KELVM_APPLY)
#undef KELVM_APPLY
    default: return false;
  }
}

// Why x op y failed.
inline std::string binary_failure(opcode op, std::int64_t x, std::int64_t y) {
  if (op == opcode::div && y == 0) return "division by zero: " + std::to_string(x) + " / 0";
  const char* sign = op == opcode::add ? " + " : op == opcode::sub ? " - " : op == opcode::mult ? " * " : " / ";
  return std::string(mnemonic(op)) + " overflows: " + std::to_string(x) + sign + std::to_string(y);
}
