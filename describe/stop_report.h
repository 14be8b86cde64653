// What kelrun writes (and the playground shows) when a run stops on a
// runtime error or the step limit, in source terms:
//
//   nested.kel:11:19: runtime error: ADD overflows: 9223372036854775807 + 4230
//      11 |       result := x + a + b + c;
//         |                   ^
//   active calls, innermost first:
//     inner, called at nested.kel:14:7
//     middle, called at nested.kel:18:5
//     outer, called at nested.kel:22:3
//   frames, innermost first:
//     inner: (no variables)
//     middle: c = 30
//     outer: b = 200
//     main block: a = 4000
//     in/out: x = 9223372036854775807, result = 0
//
// The first line is the form editors and terminals take for a place
// (SOURCE:LINE:COLUMN, the column counted in bytes from 1); "stopped: step
// limit of N reached (--max-steps)" in place of "runtime error: ...". An
// instruction of the program's frame has no place: "SOURCE: runtime error:
// ..." and no excerpt. The excerpt shows the token of the instruction that
// failed (or, at the step limit, that was next). Long chains show their
// ten innermost entries and two outermost ones, with a count of those left
// out between.
#pragma once

#include <string>

#include "describe/program_view.h"
#include "kelvm/machine.h"

std::string stop_report(const machine& m, const program_view& view);
