// The operand a named constant is written with.
#pragma once

#include <string>
#include <string_view>

// Its decimal value, leading zeros dropped ("0" for all zeros); the digits
// are kept exactly however many there are.
std::string constant_operand(std::string_view digits);
