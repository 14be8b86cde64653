// The instruction set of the stack machine: one row per instruction, the
// only place where an instruction's name, mnemonic and operands are
// written. The compilers' writer (assembly/instructions.cpp), the token
// table (frontend/tokens.h) and the machine (kelvm/opcode.h) all take
// theirs from here, so that what one side writes the other reads.
//
// The rows are macro lists rather than an array because the machine
// needs each name as a word of its own code (an enumerator, a label of
// its run loop, a handler named after it), which no array can give; the
// enum and the arrays below are expanded from the lists.
//
// The lists are groups that the machine handles alike (every arithmetic
// instruction can fail, every comparison pushes 1 or 0), in opcode order:
// the machine's lists of a group are the group here, and its compact
// words keep the opcodes' order. A new instruction goes into the group
// that runs like it.
//
// A row is X(name, "MNEMONIC", "sign", first, second, third, ...): the
// operator's spelling in a kel source, for an instruction an operator
// becomes ("" for the others), which messages write between its operands
// ("MULT overflows: 4611686018427387904 * 2"); then the kinds of its
// operands in the order they are written, `none` where there are fewer
// than three. The arguments after a list's own are passed on to X, so
// that lists can be nested.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// clang-format off

// With operands: LIT n (push n); LOAD d o (push variable o of the frame d
// static links out); STO d o (pop into it); CALL L d n (a new frame of n
// variables, static link d links out, then go to L); JMP L (go to L; JMP 0
// halts); JFALSE L (pop; go to L when the value is 0).
#define KEL_OPERAND_INSTRUCTIONS(X, ...)                                                      \
  X(lit,    "LIT",    "",    value,            none,             none,           __VA_ARGS__) \
  X(load,   "LOAD",   "",    level_difference, offset,           none,           __VA_ARGS__) \
  X(sto,    "STO",    "",    level_difference, offset,           none,           __VA_ARGS__) \
  X(call,   "CALL",   "",    label,            level_difference, variable_count, __VA_ARGS__) \
  X(jmp,    "JMP",    "",    label,            none,             none,           __VA_ARGS__) \
  X(jfalse, "JFALSE", "",    label,            none,             none,           __VA_ARGS__)

// RET: back after the call, the frame dropped.
#define KEL_RETURN_INSTRUCTIONS(X, ...)                                                       \
  X(ret,    "RET",    "",    none,             none,             none,           __VA_ARGS__)

// NOT: 1 for 0, else 0.
#define KEL_UNARY_INSTRUCTIONS(X, ...)                                                        \
  X(not_,   "NOT",    "not", none,             none,             none,           __VA_ARGS__)

// Two values popped, their sum, difference, product or quotient pushed;
// each can fail.
#define KEL_ARITHMETIC_INSTRUCTIONS(X, ...)                                                   \
  X(add,    "ADD",    "+",   none,             none,             none,           __VA_ARGS__) \
  X(sub,    "SUB",    "-",   none,             none,             none,           __VA_ARGS__) \
  X(mult,   "MULT",   "*",   none,             none,             none,           __VA_ARGS__) \
  X(div,    "DIV",    "/",   none,             none,             none,           __VA_ARGS__)

// Two values popped, 1 or 0 pushed.
#define KEL_COMPARISON_INSTRUCTIONS(X, ...)                                                   \
  X(eq,     "EQ",     "=",   none,             none,             none,           __VA_ARGS__) \
  X(neq,    "NEQ",    "<>",  none,             none,             none,           __VA_ARGS__) \
  X(ge,     "GE",     ">=",  none,             none,             none,           __VA_ARGS__) \
  X(gt,     "GT",     ">",   none,             none,             none,           __VA_ARGS__) \
  X(le,     "LE",     "<=",  none,             none,             none,           __VA_ARGS__) \
  X(lt,     "LT",     "<",   none,             none,             none,           __VA_ARGS__)

// Two values popped, 1 or 0 pushed as both or either are not 0.
#define KEL_LOGIC_INSTRUCTIONS(X, ...)                                                        \
  X(and_,   "AND",    "and", none,             none,             none,           __VA_ARGS__) \
  X(or_,    "OR",     "or",  none,             none,             none,           __VA_ARGS__)

// clang-format on

// Every row, in opcode order.
#define KEL_INSTRUCTIONS(X, ...)              \
  KEL_OPERAND_INSTRUCTIONS(X, __VA_ARGS__)    \
  KEL_RETURN_INSTRUCTIONS(X, __VA_ARGS__)     \
  KEL_UNARY_INSTRUCTIONS(X, __VA_ARGS__)      \
  KEL_ARITHMETIC_INSTRUCTIONS(X, __VA_ARGS__) \
  KEL_COMPARISON_INSTRUCTIONS(X, __VA_ARGS__) \
  KEL_LOGIC_INSTRUCTIONS(X, __VA_ARGS__)

// An instruction, by its row.
enum class opcode : std::uint8_t {
#define KEL_OPCODE_NAME(name, ...) name,
  KEL_INSTRUCTIONS(KEL_OPCODE_NAME)
#undef KEL_OPCODE_NAME
};

#define KEL_ONE(...) +1
constexpr int opcode_count = 0 KEL_INSTRUCTIONS(KEL_ONE);
#undef KEL_ONE

// What an operand is. A value and an offset may be negative (an offset
// then fails when it runs); a level difference and a variable count may
// not. A label is a name, or 0 for the halt address.
enum class operand_kind : std::uint8_t { none, value, level_difference, offset, label, variable_count };

// Each derived as an array of its own, indexed by opcode: a plain array
// of constants is what the compiler folds best where the opcode is known.
inline constexpr std::string_view mnemonics[opcode_count] = {
#define KEL_MNEMONIC(name, text, ...) text,
    KEL_INSTRUCTIONS(KEL_MNEMONIC)
#undef KEL_MNEMONIC
};

inline constexpr std::string_view signs[opcode_count] = {
#define KEL_SIGN(name, text, sign, ...) sign,
    KEL_INSTRUCTIONS(KEL_SIGN)
#undef KEL_SIGN
};

inline constexpr std::array<operand_kind, 3> operand_kinds[opcode_count] = {
#define KEL_KINDS(name, text, sign, first, second, third, ...) \
  {operand_kind::first, operand_kind::second, operand_kind::third},
    KEL_INSTRUCTIONS(KEL_KINDS)
#undef KEL_KINDS
};

// The kinds before the first `none`.
constexpr int count_operands(const std::array<operand_kind, 3>& kinds) {
  int count = 0;
  while (count < 3 && kinds[static_cast<std::size_t>(count)] != operand_kind::none) ++count;
  return count;
}

inline constexpr std::uint8_t operand_counts[opcode_count] = {
#define KEL_COUNT(name, ...) count_operands(operand_kinds[static_cast<int>(opcode::name)]),
    KEL_INSTRUCTIONS(KEL_COUNT)
#undef KEL_COUNT
};

// The mnemonic of an instruction ("LIT", "MULT", ...).
constexpr std::string_view mnemonic(opcode op) { return mnemonics[static_cast<int>(op)]; }

// How a kel source spells the operator that becomes `op` ("*", "<>",
// "and"); empty for an instruction no operator becomes.
constexpr std::string_view sign(opcode op) { return signs[static_cast<int>(op)]; }

// The number of operands an instruction is written with.
constexpr int operand_count(opcode op) { return operand_counts[static_cast<int>(op)]; }

// The kind of operand `index` (from 0) of `op`.
constexpr operand_kind operand_kind_of(opcode op, int index) {
  return operand_kinds[static_cast<int>(op)][static_cast<std::size_t>(index)];
}

// An instruction's mnemonic between two fixed texts, as bytes without a
// terminating null, for lines written or matched byte by byte with a
// length known when compiling: spelled<opcode::load>("\t", " ") holds
// "\tLOAD ".
template <opcode op, std::size_t before, std::size_t after>
constexpr std::array<char, before - 1 + mnemonic(op).size() + after - 1> spelled(const char (&head)[before],
                                                                                 const char (&tail)[after]) {
  std::array<char, before - 1 + mnemonic(op).size() + after - 1> bytes{};
  std::size_t at = 0;
  for (std::size_t i = 0; i + 1 < before; ++i) bytes[at++] = head[i];
  for (char c : mnemonic(op)) bytes[at++] = c;
  for (std::size_t i = 0; i + 1 < after; ++i) bytes[at++] = tail[i];
  return bytes;
}

// The rows are well formed: operands packed to the front, mnemonics in
// capitals and distinct.
constexpr bool rows_well_formed() {
  for (int i = 0; i < opcode_count; ++i) {
    for (std::size_t k = static_cast<std::size_t>(operand_counts[i]); k < 3; ++k)
      if (operand_kinds[i][k] != operand_kind::none) return false;
    if (mnemonics[i].empty()) return false;
    for (char c : mnemonics[i])
      if (c < 'A' || c > 'Z') return false;
    for (int j = 0; j < i; ++j)
      if (mnemonics[j] == mnemonics[i]) return false;
  }
  return true;
}
static_assert(rows_well_formed());
