// The lines of the program text a compile wrote, read from its code
// records rather than from the text: for a host that loads the program
// into the machine at once (kelrun), which would otherwise read again,
// line by line, the text the compiler just wrote. The lines come in the
// text's order, the frame's own among them (assembly/frame.h), each in
// the parts the machine's loader takes (kelvm/program.h's
// program_builder), and load as the text would.
#pragma once

#include <cstdint>
#include <string_view>

#include "assembly/instruction_set.h"

class code_line_reader {
 public:
  // At most `lines` lines follow (a record takes a byte at least).
  virtual void expect(std::uint64_t lines) = 0;
  // A line in any form, without its line feed.
  virtual void line(std::string_view text) = 0;
  // LOAD or STO with its numbers (a negative one is written as nothing).
  virtual void load_store(opcode op, std::int64_t level_difference, std::int64_t offset) = 0;
  // JMP or JFALSE to the label aN.
  virtual void jump(opcode op, std::int32_t label) = 0;
  // The label line aN:.
  virtual void label(std::int32_t number) = 0;
  // An instruction without operands.
  virtual void plain(opcode op) = 0;
  // LIT with its digits.
  virtual void literal(std::string_view digits) = 0;
  // CALL to the label `name` with its numbers (a negative one is written
  // as nothing).
  virtual void call(std::string_view name, std::int64_t level_difference, std::int64_t count) = 0;

 protected:
  ~code_line_reader() = default;
};

// Hands `reader` the lines of the program the compile being described
// wrote, in order; false, and nothing read, if it wrote none. Only while
// the compiler's state is as the compile left it: describe() calls it so
// when given a reader.
bool read_code_lines(code_line_reader& reader);
