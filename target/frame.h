// The frame around a whole program.
#pragma once

#include <cstdint>

#include "target/code.h"

// Writes "\tCALL aGamma 1 count\n\tJMP 0\n", the procedures, "aGamma:\n",
// the main block's code and "\tRET\n" to the output stream.
void write_program(std::int32_t variable_count, code procedures, code main_block);
