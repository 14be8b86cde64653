// Named constants: their stored value and the operand they are written with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The digits as a 32-bit value: converted into 64 bits saturating at the
// largest value, of which the low 32 bits are kept.
std::int32_t constant_value(std::string_view digits);

// The LIT operand of a named constant: its decimal value, leading zeros
// dropped ("0" for all zeros). Up to 2147483647 this is itoa of the stored
// value; larger constants keep their exact value instead of a wrapped one.
std::string constant_operand(std::string_view digits);
