// The trace: one line per executed instruction, written after it ran.
//
//   STEP LINE: INSTRUCTION [STACK]
//
// STEP is the step number (from 1), LINE the line of the instruction in the
// assembly text, INSTRUCTION the line as written without its indentation,
// and STACK the top of the operand stack after the instruction: up to four
// values, bottom first and the top last, separated by blanks, with "..."
// first when more values lie below. For example:
//
//   1 1: CALL aGamma 1 1 []
//   2 9: LIT 0 [0]
//   3 10: STO 0 1 []
//   11 7: LT [... 4 9 0 1]
//
// `grep ' 12: '` picks the steps of line 12. A runtime error stops the trace
// before the failing instruction, which is not a step.
#pragma once

#include <cstdint>
#include <string>

class machine;

// The trace line of the step that just ran the instruction at `pc`.
std::string trace_line(const machine& m, std::uint32_t pc);
