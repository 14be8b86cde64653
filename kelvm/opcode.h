// The instructions of the stack machine, as the compilers write them.
#pragma once

#include <cstdint>
#include <string_view>

enum class opcode : std::uint8_t {
  lit,     // LIT n       push n
  load,    // LOAD d o    push variable o of the frame d static links out
  sto,     // STO d o     pop into that variable
  call,    // CALL L d n  new frame of n variables, static link d links out; go to L
  jmp,     // JMP L       go to L; JMP 0 halts
  jfalse,  // JFALSE L    pop; go to L when the value is 0
  ret,     // RET         back to the instruction after the call
  not_,    // NOT         1 for 0, else 0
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
};

constexpr int opcode_count = 20;

// The mnemonic of an instruction ("LIT", "MULT", ...).
std::string_view mnemonic(opcode op);

// The number of operands an instruction is written with.
int operand_count(opcode op);

// True for the two-operand arithmetic, comparison and logic instructions.
constexpr bool is_binary(opcode op) { return op >= opcode::add; }
