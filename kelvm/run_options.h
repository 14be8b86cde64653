// The options kelvm and kelrun share, and their command line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kelvm/machine.h"

struct run_options {
  bool trace = false;
  machine_limits limits;
};

enum class option_match { no, yes, bad };

// The --help lines of the options above and of --help and --version.
#define KELVM_RUN_OPTIONS_HELP                                                               \
  "  --trace          one line per step on standard error: STEP LINE: INSTRUCTION [STACK]\n" \
  "  --max-steps N    stop with status 3 after N steps (default: no limit)\n"                \
  "  --max-depth N    at most N calls active at once (default 1000000)\n"                    \
  "  --help           show this help and exit\n"                                             \
  "  --version        show the version and exit\n"

// The command line of kelvm or kelrun: options and operands.
struct command_syntax {
  const char* program;  // "kelvm"
  const char* usage;    // the usage line
  const char* help;     // what --help writes
  // The program's own options, tried before the shared ones (may be
  // empty): takes argv[i], and its value, as take_run_option does.
  std::function<option_match(int argc, char** argv, int& i, std::string& error)> own_option;
};

// Reads the options into `options` and the operands, in order, into
// `operands`. The first operand ends the options, as "--" does (a VALUE
// may begin with '-', and a file named like an option is still a file);
// "-" alone is an operand. Returns -1 to
// go on, else the exit status: 0 after --help or --version, 2 after a usage
// error, which it reports.
int parse_command_line(int argc, char** argv, const command_syntax& syntax, run_options& options,
                       std::vector<std::string>& operands);

// Reports a usage error, "PROGRAM: what (usage)"; returns 2.
int usage_error(const command_syntax& syntax, const std::string& what);

// Takes argv[i] (and argv[i + 1] for a separate value) if it is --trace,
// --max-steps N or --max-depth N (also --max-steps=N); advances i past it.
// On `bad`, `error` says why.
option_match take_run_option(int argc, char** argv, int& i, run_options& options, std::string& error);

// Takes argv[i] if it is the option `name` with a value: "NAME VALUE" or
// "NAME=VALUE" (for a short name such as -j also "-jVALUE"); advances i
// past it. `bad` when the value is missing: "NAME needs WHAT".
option_match take_option_value(int argc, char** argv, int& i, std::string_view name, std::string_view what,
                               std::string_view& value, std::string& error);

// A count for an option such as --max-steps: a decimal number from 0 to
// the 64-bit range. False with `error` saying why.
bool parse_count(std::string_view option, std::string_view text, std::uint64_t& value, std::string& error);

// A decimal integer for a header variable: an optional '-', 64-bit range.
bool parse_value(std::string_view text, std::int64_t& value);
