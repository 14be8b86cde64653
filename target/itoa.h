// Decimal text of numbers, as the output format writes them.
#pragma once

#include <cstdint>
#include <string>

// Decimal digits of `value`; the empty text for a negative value.
std::string itoa(std::int64_t value);

// Appends the digits of a non-negative value to `out` without allocating.
// Returns the number of bytes written; `out` needs room for 20.
int format_decimal(std::uint64_t value, char* out);
