#include "kelvm/opcode.h"

#include <array>

namespace {

constexpr std::array<std::string_view, opcode_count> mnemonics = {
#define KELVM_MNEMONIC(name, text, ...) text,
    KELVM_OPERAND_OPCODES(KELVM_MNEMONIC) KELVM_PLAIN_OPCODES(KELVM_MNEMONIC)
#undef KELVM_MNEMONIC
};

}  // namespace

std::string_view mnemonic(opcode op) { return mnemonics[static_cast<int>(op)]; }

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
