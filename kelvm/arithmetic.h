// The binary operations on 64-bit values, with their failures.
#pragma once

#include <cstdint>
#include <string>

#include "kelvm/opcode.h"

// Division is the slowest operation by far (tens of cycles), and learners
// divide by small numbers (by 2, by 10, by 7): by a positive divisor below
// small_divisors, any value but the least is divided by a multiply and a
// shift with a magic number from a table. For 2^(l-1) < d <= 2^l,
// m = floor(2^(63+l) / d) + 1 fits in 64 bits and gives
// floor(n / d) = floor(n m / 2^(63+l)) for every n below 2^63 (Granlund and
// Montgomery, 1994); the sign is taken off before and put back after, which
// truncates toward zero.
constexpr std::int64_t small_divisors = 256;

struct magic_divisor {
  std::uint64_t m;
  int shift;  // 63 + l
};

constexpr magic_divisor make_magic(std::uint64_t d) {
  int l = 0;
  while ((std::uint64_t{1} << l) < d) ++l;
  return {static_cast<std::uint64_t>((static_cast<unsigned __int128>(1) << (63 + l)) / d + 1), 63 + l};
}

struct magic_table {
  magic_divisor entries[small_divisors];
  constexpr magic_table() : entries() {
    for (std::int64_t d = 1; d < small_divisors; ++d) entries[d] = make_magic(static_cast<std::uint64_t>(d));
  }
};
inline constexpr magic_table magic_divisors;

// x / d, truncated toward zero, for x > INT64_MIN and 0 < d < small_divisors.
[[gnu::always_inline]] inline std::int64_t divide_small(std::int64_t x, std::int64_t d) {
  const magic_divisor& magic = magic_divisors.entries[d];
  std::uint64_t sign = static_cast<std::uint64_t>(x >> 63);         // all ones when x < 0
  std::uint64_t n = (static_cast<std::uint64_t>(x) ^ sign) - sign;  // |x|, below 2^63
  auto q = static_cast<std::uint64_t>(static_cast<unsigned __int128>(n) * magic.m >> magic.shift);
  return static_cast<std::int64_t>((q ^ sign) - sign);
}

// One function per operation, named after it: x op y into r; false when it
// overflows or divides by zero.
namespace operation_of {

inline bool add(std::int64_t x, std::int64_t y, std::int64_t& r) { return !__builtin_add_overflow(x, y, &r); }
inline bool sub(std::int64_t x, std::int64_t y, std::int64_t& r) { return !__builtin_sub_overflow(x, y, &r); }
inline bool mult(std::int64_t x, std::int64_t y, std::int64_t& r) { return !__builtin_mul_overflow(x, y, &r); }
[[gnu::always_inline]] inline bool div(std::int64_t x, std::int64_t y, std::int64_t& r) {
  if (y > 0 && y < small_divisors && x != INT64_MIN) {
    r = divide_small(x, y);
    return true;
  }
  if (y == 0 || (y == -1 && x == INT64_MIN)) return false;
  r = x / y;  // truncates toward zero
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

// Every operation that can fail has a sign for its message.
constexpr bool arithmetic_signed() {
#define KELVM_SIGNED(name, ...) &&!sign(opcode::name).empty()
  return true KELVM_ARITHMETIC_OPCODES(KELVM_SIGNED);
#undef KELVM_SIGNED
}
static_assert(arithmetic_signed());

// Why x op y failed: "MULT overflows: 4611686018427387904 * 2", the
// operation written with its sign from the instruction set.
inline std::string binary_failure(opcode op, std::int64_t x, std::int64_t y) {
  if (op == opcode::div && y == 0) return "division by zero: " + std::to_string(x) + " / 0";
  return std::string(mnemonic(op)) + " overflows: " + std::to_string(x) + " " + std::string(sign(op)) + " " +
         std::to_string(y);
}
