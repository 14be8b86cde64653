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

std::string frame_line(frame_part part, std::int32_t variable_count) {
  switch (part) {
    case frame_part::call_main: return line<opcode::call>("aGamma", "1", std::to_string(variable_count));
    case frame_part::halt: return line<opcode::jmp>("0");
    case frame_part::main_label: return "aGamma:\n";
    case frame_part::main_return: return line<opcode::ret>();
    case frame_part::procedures:
    case frame_part::main_block: break;
  }
  return {};
}

// Written with ifs, not a switch: with the switch, the optimizer across
// files (a Release build) laid out the parse loop that calls this once
// differently, and a large compile took 2.4 % more instructions.
void write_program(std::int32_t variable_count, code_position procedures, code_position main_block, code_position end,
                   text_source texts) {
  for (frame_part part : program_frame) {
    if (part == frame_part::procedures)
      write_instructions(procedures, main_block, texts);
    else if (part == frame_part::main_block)
      write_instructions(main_block, end, texts);
    else
      output_write(frame_line(part, variable_count));
  }
}
