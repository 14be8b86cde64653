// kelrun's run of a compiled program in source terms: the trace names the
// source place of each step, and a stop is reported at the token it
// happened on (describe/stop_report.h).
//
// The trace is kelvm's (kelvm/trace.h), one line per step, with the place
// of the instruction's token and, for LOAD, STO, CALL and the LIT of a
// named constant, the name it touches:
//
//   STEP LINE: INSTRUCTION [STACK] at SOURCE_LINE:COLUMN[ NAME]
//
//   1 1: CALL aGamma 1 0 []
//   2 4: LOAD 1 1 [41] at 1:16 x
//   3 5: LIT 1 [41 1] at 1:20
//   4 6: ADD [42] at 1:18
//   5 7: STO 1 1 [] at 1:11 x
//
// The frame's own lines (CALL aGamma, JMP 0, the last RET) have no place.
// `grep ' at 12:'` picks the steps of source line 12, `grep ' x$'` those
// that touch a variable or procedure named x.
#pragma once

#include "describe/program_view.h"
#include "kelvm/machine.h"
#include "kelvm/run_options.h"

// Runs the machine as `options` say. Returns the exit status: 0 halted, 1
// runtime error, 3 step limit.
int run_in_source_terms(machine& m, const run_options& options, const program_view& view);
