// A declaration in words, for hover and completion: what it is
// ("variable b: level 1, offset 2", "constant limit = 10", "procedure
// middle: level 2") and where it lives.
#pragma once

#include <string>
#include <string_view>

#include "describe/description.h"

std::string what_it_is(const program_description& program, list_index declaration, std::string_view source);
// "declared in procedure outer, line 6", "in the main block", "in the
// in/out header".
std::string where_it_lives(const program_description& program, list_index declaration, std::string_view source);
// A procedure's variables: "variables: c (offset 1), d (offset 2)".
std::string variables_of(const program_description& program, list_index procedure, std::string_view source);
