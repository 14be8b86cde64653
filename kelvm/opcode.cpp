/*
 * Gives each opcode's operand count; the default covers those that take none.
 */
#include "kelvm/opcode.h"

int operand_count(opcode op) {
  switch (op) {
    case opcode::lit:
    case opcode::jmp:
    case opcode::jfalse: return 1;
    case opcode::load:
    case opcode::sto: return 2;
    case opcode::call: return 3;
    default: return 0;
  }
}
