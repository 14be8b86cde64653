// The frame around a whole program.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "assembly/instructions.h"

// The program text, in order: the frame's own lines around the two runs of
// records. write_program writes it so; the recording build (describe/)
// reads it to know which lines of the text are the frame's.
enum class frame_part : std::uint8_t {
  call_main,   // "\tCALL aGamma 1 count\n"
  halt,        // "\tJMP 0\n": where the main block returns to
  procedures,  // the procedures' records
  main_label,  // "aGamma:\n"
  main_block,  // the main block's records
  main_return  // "\tRET\n"
};
inline constexpr std::array program_frame{frame_part::call_main,  frame_part::halt,       frame_part::procedures,
                                          frame_part::main_label, frame_part::main_block, frame_part::main_return};

// The text of one of the frame's own lines (not `procedures` nor
// `main_block`), with its line feed: what write_program writes for it, and
// what a reader of the records (describe/code_lines.cpp) loads for it.
std::string frame_line(frame_part part, std::int32_t variable_count);

// Writes the program_frame's parts to the output stream: the procedures'
// records are [procedures, main_block), the main block's [main_block, end).
void write_program(std::int32_t variable_count, code_position procedures, code_position main_block, code_position end,
                   text_source texts);
