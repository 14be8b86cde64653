// The instructions of the stack machine, as the machine lists them: the
// rows of the instruction set (assembly/instruction_set.h) in the families
// its run loops and compact words (kelvm/code_word.h) are built from.
//
// An entry of a family is X(name, "MNEMONIC", ...): the arguments after the
// family's own are passed on to X, so that families can be nested. Each
// family takes the rows of its groups through a macro of its own that drops
// the sign and the operand kinds, so that one family may be expanded inside
// another's X.
#pragma once

#include <algorithm>
#include <iterator>

#include "assembly/instruction_set.h"

#define KELVM_OPERAND_ROW(name, text, sign, first, second, third, X, ...) X(name, text, __VA_ARGS__)
#define KELVM_ARITHMETIC_ROW(name, text, sign, first, second, third, X, ...) X(name, text, __VA_ARGS__)
#define KELVM_COMPARE_ROW(name, text, sign, first, second, third, X, ...) X(name, text, __VA_ARGS__)
#define KELVM_LOGIC_ROW(name, text, sign, first, second, third, X, ...) X(name, text, __VA_ARGS__)
#define KELVM_SINGLE_ROW(name, text, sign, first, second, third, X, ...) X(name, text, __VA_ARGS__)

// With operands: LIT, LOAD, STO, CALL, JMP and JFALSE.
#define KELVM_OPERAND_OPCODES(X, ...) KEL_OPERAND_INSTRUCTIONS(KELVM_OPERAND_ROW, X, __VA_ARGS__)
// ADD, SUB, MULT and DIV, which can fail.
#define KELVM_ARITHMETIC_OPCODES(X, ...) KEL_ARITHMETIC_INSTRUCTIONS(KELVM_ARITHMETIC_ROW, X, __VA_ARGS__)
// The comparisons, which push 1 or 0.
#define KELVM_COMPARE_OPCODES(X, ...) KEL_COMPARISON_INSTRUCTIONS(KELVM_COMPARE_ROW, X, __VA_ARGS__)
// The two-operand instructions.
#define KELVM_BINARY_OPCODES(X, ...)       \
  KELVM_ARITHMETIC_OPCODES(X, __VA_ARGS__) \
  KELVM_COMPARE_OPCODES(X, __VA_ARGS__)    \
  KEL_LOGIC_INSTRUCTIONS(KELVM_LOGIC_ROW, X, __VA_ARGS__)
// Without operands: RET, NOT and the two-operand ones.
#define KELVM_PLAIN_OPCODES(X, ...)                         \
  KEL_RETURN_INSTRUCTIONS(KELVM_SINGLE_ROW, X, __VA_ARGS__) \
  KEL_UNARY_INSTRUCTIONS(KELVM_SINGLE_ROW, X, __VA_ARGS__)  \
  KELVM_BINARY_OPCODES(X, __VA_ARGS__)

// True for the instructions without operands: RET, NOT and the binary
// ones. A comparison, where the count would be a load from the table.
constexpr bool is_plain(opcode op) { return op >= opcode::ret; }

// True for the two-operand arithmetic, comparison and logic instructions.
constexpr bool is_binary(opcode op) { return op >= opcode::add; }

// True for the instructions that choose the next one: CALL, JMP, JFALSE
// and RET. The machine stops a run of plain steps at them, and the analysis
// ends a straight run there.
constexpr bool is_control(opcode op) {
  return op == opcode::call || op == opcode::jmp || op == opcode::jfalse || op == opcode::ret;
}

// The compact words (kelvm/code_word.h) are numbered by the families, and
// a plain word is taken back to its opcode by an offset: so the operand
// family and the plain one list every opcode once, in opcode order, and
// the two comparisons above agree with them.
constexpr bool families_in_opcode_order() {
#define KELVM_LISTED(name, ...) opcode::name,
  constexpr opcode listed[] = {KELVM_OPERAND_OPCODES(KELVM_LISTED) KELVM_PLAIN_OPCODES(KELVM_LISTED)};
  constexpr opcode binary[] = {KELVM_BINARY_OPCODES(KELVM_LISTED)};
#undef KELVM_LISTED
  if (std::size(listed) != opcode_count) return false;
  for (int i = 0; i < opcode_count; ++i) {
    opcode op = listed[i];
    if (op != static_cast<opcode>(i) || is_plain(op) != (operand_count(op) == 0)) return false;
    bool in_binary = std::find(std::begin(binary), std::end(binary), op) != std::end(binary);
    if (is_binary(op) != in_binary) return false;
  }
  return true;
}
static_assert(families_in_opcode_order());
