// The parts of a run of the machine that the programs share: the machine
// set up with the header variables' values (kelvm, kelrun's grading, the
// playground), kelvm's run with its trace and its stop reported (kelrun
// reports its stops in source terms, describe/stop_report.h), and the
// results written on standard output (kelvm and kelrun).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "kelvm/machine.h"
#include "kelvm/program.h"
#include "kelvm/run_options.h"

// "WHAT is not a decimal integer in the 64-bit range": `what` names the
// text at fault, "VALUE '1e3'" or "'1e3' for n".
std::string not_a_value(std::string_view what);

// A machine at the start of `code`, whose root frame holds a variable for
// each of `values` (set from them) and for every one the code addresses.
std::unique_ptr<machine> start_machine(const program& code, const machine_limits& limits,
                                       std::span<const std::int64_t> values);

// Runs the machine, with the trace on standard error if asked. Returns the
// exit status: 0 halted, 1 runtime error, 3 step limit; the error line is
// where(its line in the assembly text) followed by what went wrong.
int run_and_report(machine& m, const run_options& options, const std::function<std::string(std::uint32_t)>& where);

// Writes `text` on standard output, flushed. Returns 0, or 2 after
// "PROGRAM: standard output: reason" on standard error.
int write_standard_output(const char* program, std::string_view text);
