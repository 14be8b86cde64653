// The options kelvm and kelrun share, and how they report a run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "kelvm/machine.h"

struct run_options {
  bool trace = false;
  machine_limits limits;
};

enum class option_match { no, yes, bad };

// Takes argv[i] (and argv[i + 1] for a separate value) if it is --trace,
// --max-steps N or --max-depth N (also --max-steps=N); advances i past it.
// On `bad`, `error` says why.
option_match take_run_option(int argc, char** argv, int& i, run_options& options, std::string& error);

// A decimal integer for a header variable: an optional '-', 64-bit range.
bool parse_value(std::string_view text, std::int64_t& value);

// Runs the machine with the trace on standard error if asked. Returns the
// exit status: 0 halted, 1 runtime error, 3 step limit; the error line is
// where(its line in the assembly text) followed by what went wrong.
int run_and_report(machine& m, const run_options& options, const std::function<std::string(std::uint32_t)>& where);
