// The instructions of the stack machine, as the compilers write them.
//
// Each list is written once and expanded wherever instructions are
// enumerated: the opcode enum, the mnemonics, the compact words of the run
// loops (kelvm/code_word.h) and their handlers. An entry is
// X(name, "MNEMONIC", ...): the arguments after the list's own are passed on
// to X, so that lists can be nested.
#pragma once

#include <cstdint>
#include <string_view>

// With operands: LIT n (push n); LOAD d o (push variable o of the frame d
// static links out); STO d o (pop into it); CALL L d n (a new frame of n
// variables, static link d links out, then go to L); JMP L (go to L; JMP 0
// halts); JFALSE L (pop; go to L when the value is 0).
#define KELVM_OPERAND_OPCODES(X, ...) \
  X(lit, "LIT", __VA_ARGS__)          \
  X(load, "LOAD", __VA_ARGS__)        \
  X(sto, "STO", __VA_ARGS__) X(call, "CALL", __VA_ARGS__) X(jmp, "JMP", __VA_ARGS__) X(jfalse, "JFALSE", __VA_ARGS__)
// ADD, SUB, MULT and DIV, which can fail.
#define KELVM_ARITHMETIC_OPCODES(X, ...) \
  X(add, "ADD", __VA_ARGS__) X(sub, "SUB", __VA_ARGS__) X(mult, "MULT", __VA_ARGS__) X(div, "DIV", __VA_ARGS__)
// The comparisons, which push 1 or 0.
#define KELVM_COMPARE_OPCODES(X, ...) \
  X(eq, "EQ", __VA_ARGS__)            \
  X(neq, "NEQ", __VA_ARGS__)          \
  X(ge, "GE", __VA_ARGS__) X(gt, "GT", __VA_ARGS__) X(le, "LE", __VA_ARGS__) X(lt, "LT", __VA_ARGS__)
// The two-operand instructions.
#define KELVM_BINARY_OPCODES(X, ...)       \
  KELVM_ARITHMETIC_OPCODES(X, __VA_ARGS__) \
  KELVM_COMPARE_OPCODES(X, __VA_ARGS__) X(and_, "AND", __VA_ARGS__) X(or_, "OR", __VA_ARGS__)
// Without operands: RET (back after the call), NOT (1 for 0, else 0) and
// the two-operand ones.
#define KELVM_PLAIN_OPCODES(X, ...) \
  X(ret, "RET", __VA_ARGS__) X(not_, "NOT", __VA_ARGS__) KELVM_BINARY_OPCODES(X, __VA_ARGS__)

enum class opcode : std::uint8_t {
#define KELVM_OPCODE_NAME(name, ...) name,
  KELVM_OPERAND_OPCODES(KELVM_OPCODE_NAME) KELVM_PLAIN_OPCODES(KELVM_OPCODE_NAME)
#undef KELVM_OPCODE_NAME
};

constexpr int opcode_count = static_cast<int>(opcode::or_) + 1;

inline constexpr std::string_view mnemonics[opcode_count] = {
#define KELVM_MNEMONIC(name, text, ...) text,
    KELVM_OPERAND_OPCODES(KELVM_MNEMONIC) KELVM_PLAIN_OPCODES(KELVM_MNEMONIC)
#undef KELVM_MNEMONIC
};

// The mnemonic of an instruction ("LIT", "MULT", ...).
constexpr std::string_view mnemonic(opcode op) { return mnemonics[static_cast<int>(op)]; }

// The number of operands an instruction is written with.
int operand_count(opcode op);

// True for the two-operand arithmetic, comparison and logic instructions.
constexpr bool is_binary(opcode op) { return op >= opcode::add; }
