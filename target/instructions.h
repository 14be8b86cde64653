// The instruction lines of the stack machine, as codes.
#pragma once

#include <cstdint>
#include <string_view>

#include "target/code.h"

// "\tLIT n\n" with the digits as given.
code lit_line(std::string_view digits);

// "\tLOAD d o\n" and "\tSTO d o\n"; a negative level difference is written
// as the empty text.
code load_line(std::int64_t level_difference, std::int32_t offset);
code store_line(std::int64_t level_difference, std::int32_t offset);

// "\tCALL name d n\n".
code call_line(std::string_view name, std::int64_t level_difference, std::int32_t count);

// "name:\n".
code label_line(std::string_view name);

// "\tmnemonic\n": an operation without operands ("\tADD\n", "\tMULT\n").
code operation_line(std::string_view mnemonic);

// "\tRET\n".
code return_line();
