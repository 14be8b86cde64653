/*
 * Writes the whole program as text from top to bottom, mixing fixed lines with ranges of records.
 */
#include "assembly/frame.h"

#include <string>
#include <string_view>

#include "assembly/output.h"

namespace {

// "\tMNEMONIC operand ...\n", with as many operands as the instruction set
// gives it.
template <opcode op, typename... text>
std::string line(const text&... operands) {
  // A wrong number of operands stops the build.
  static_assert(sizeof...(operands) == operand_count(op));
  std::string out = "\t";
  out.append(mnemonic(op));
  ((out.append(" "), out.append(std::string_view(operands))), ...);
  return out.append("\n");
}

}  // namespace

void write_program(std::int32_t variable_count, code_position procedures, code_position main_block, code_position end,
                   text_source texts) {
  // The main block is entered by this CALL, and its RET comes back to JMP 0, which halts, so
  // control does not run on into the procedures below.
  output_write(line<opcode::call>("aGamma", "1", std::to_string(variable_count)) + line<opcode::jmp>("0"));
  write_instructions(procedures, main_block, texts);
  output_write("aGamma:\n");
  write_instructions(main_block, end, texts);
  output_write(line<opcode::ret>());
}
