// The frame around a whole program.
#pragma once

#include <cstdint>

#include "assembly/instructions.h"

// Writes "\tCALL aGamma 1 count\n\tJMP 0\n", the procedures' records
// [procedures, main_block), "aGamma:\n", the main block's records
// [main_block, end) and "\tRET\n" to the output stream.
void write_program(std::int32_t variable_count, code_position procedures, code_position main_block, code_position end,
                   text_source texts);
