// The compact instruction word: an operation in the low 8 bits and one
// 24-bit operand above it. Operands that do not fit go to a side table:
// CALL's three operands are one entry of program::calls() (shared by
// identical calls), and any instruction with an unusual operand (a large
// literal, a deep level difference, a zero offset, ...) becomes a `wide`
// word whose operand indexes program::wide().
#pragma once

#include <cstdint>

#include "kelvm/opcode.h"

enum class word_op : std::uint8_t {
  lit,    // operand: the value
  load0,  // operand: offset - 1, in the current frame
  load1,  // operand: offset - 1, one static link out
  loadn,  // operand: level difference (8 bits) | (offset - 1) << 8
  sto0,
  sto1,
  ston,
  call,  // operand: index into program::calls()
  jmp,   // operand: target instruction
  jfalse,
  ret,
  not_,
  add,
  sub,
  mult,
  div,
  eq,
  neq,
  ge,
  gt,
  le,
  lt,
  and_,
  or_,
  wide,  // operand: index into program::wide()
  end,   // past the last instruction
  halt,  // the halt address
  // Fused runs (kelvm/fusion.h). The word keeps the operand of its first
  // instruction; the others are read from the words after it.
  fused_first,
};

// The operands a fused run starts with: a literal or a variable of the
// current frame or of the one a static link out.
#define KELVM_FUSED_PUSHES(X) X(lit) X(load0) X(load1)
// The binary operations, and the comparisons that a JFALSE may follow.
#define KELVM_FUSED_BINARIES(X) X(add) X(sub) X(mult) X(div) X(eq) X(neq) X(ge) X(gt) X(le) X(lt) X(and_) X(or_)
#define KELVM_FUSED_COMPARES(X) X(eq) X(neq) X(ge) X(gt) X(le) X(lt)

// push + binary: the pushed value is the right operand of the operation.
// push + compare + JFALSE: compares the top with the pushed value and jumps.
// compare + JFALSE. STO into the current frame or one link out + JMP.
enum class fused_op : std::uint8_t {
  first_ = static_cast<std::uint8_t>(word_op::fused_first) - 1,
#define KELVM_BINARY_OF(push) KELVM_FUSED_BINARIES(KELVM_BINARY_##push)
#define KELVM_BINARY_lit(op) op##_lit,
#define KELVM_BINARY_load0(op) op##_load0,
#define KELVM_BINARY_load1(op) op##_load1,
  KELVM_FUSED_PUSHES(KELVM_BINARY_OF)
#define KELVM_JUMP_OF(push) KELVM_FUSED_COMPARES(KELVM_JUMP_##push)
#define KELVM_JUMP_lit(op) op##_lit_jfalse,
#define KELVM_JUMP_load0(op) op##_load0_jfalse,
#define KELVM_JUMP_load1(op) op##_load1_jfalse,
      KELVM_FUSED_PUSHES(KELVM_JUMP_OF)
#define KELVM_COMPARE_JUMP(op) op##_jfalse,
          KELVM_FUSED_COMPARES(KELVM_COMPARE_JUMP) sto0_jmp,  // STO 0 o + JMP: the end of a loop's body
  sto1_jmp,
  end_
};

constexpr std::uint32_t operand_limit = 1u << 24;

constexpr int word_op_count = static_cast<int>(fused_op::end_);

constexpr std::uint32_t make_word(word_op op, std::uint32_t operand) {
  return static_cast<std::uint32_t>(op) | operand << 8;
}
constexpr word_op op_of(std::uint32_t word) { return static_cast<word_op>(word & 0xff); }
constexpr std::uint32_t operand_of(std::uint32_t word) { return word >> 8; }

// The operation of a word without operands (ret, not_ and the binary ones).
constexpr word_op plain_word_op(opcode op) {
  return static_cast<word_op>(static_cast<int>(op) - static_cast<int>(opcode::ret) + static_cast<int>(word_op::ret));
}
constexpr opcode plain_opcode(word_op op) {
  return static_cast<opcode>(static_cast<int>(op) - static_cast<int>(word_op::ret) + static_cast<int>(opcode::ret));
}

// The operation a word had before fusion.
constexpr word_op unfused(word_op op) {
  constexpr int binaries = 12, compares = 6, pushes = 3;
  int i = static_cast<int>(op) - static_cast<int>(word_op::fused_first);
  if (i < 0) return op;
  constexpr word_op push[] = {word_op::lit, word_op::load0, word_op::load1};
  if (i < pushes * binaries) return push[i / binaries];
  i -= pushes * binaries;
  if (i < pushes * compares) return push[i / compares];
  i -= pushes * compares;
  if (i < compares) return static_cast<word_op>(static_cast<int>(word_op::eq) + i);
  return i == compares ? word_op::sto0 : word_op::sto1;
}
