// kelrun's warnings about the grouping trap (describe/grouping.h): one line
// on standard error for each expression that means something other than
// ordinary arithmetic would, before the program runs, in the form editors
// and terminals make clickable:
//
//   gcd.kel:7:9: warning: 'a - b * c = 0' groups as 'a - (b * (c = 0))', not as '(a - (b * c)) = 0'
//
// They change no status; --no-warn leaves them out. The compilers never
// warn: their messages stay exactly as they are.
#pragma once

#include <string_view>

#include "describe/description.h"

void warn_of_grouping(std::string_view shown_source, const program_description& described, std::string_view source);
