// The machine stepped by source lines, as a debugger's buttons do:
//
// - into: to the next instruction on another source line, or in another
//   frame (a call entered or a return taken);
// - over: to the next instruction on another source line in this frame or
//   one it returns to, running calls made meanwhile to their end;
// - out: to the first instruction after the current frame returned.
//
// Instructions of the program's frame (CALL aGamma, JMP 0, the last RET)
// have no source line and are never stopped at. A line written as a loop
// on one line stays the same line until the loop ends. Each call stops
// when the machine stops (halt, runtime error, step limit) or after
// `budget` steps, so that a page is never held by an endless loop.
#pragma once

#include <cstdint>

#include "describe/program_view.h"
#include "kelvm/machine.h"

enum class line_step { into, over, out };

machine_status step_by_line(machine& m, const program_view& view, line_step kind, std::uint64_t budget);

// Runs until the next instruction is on source line `line`, coming from
// another line (so that from inside the line, it runs to the line's next
// turn). Takes at least one step.
machine_status run_to_source_line(machine& m, const program_view& view, std::uint32_t line, std::uint64_t budget);
