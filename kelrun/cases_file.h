// The CASES file of kelrun --test: what a source must compute, one case a
// line.
//
//   # gcd: inputs -> expected
//   a=1071 b=462 -> g=21
//   a=7 b=7 -> runtime error
//   max-steps 100000
//   a=1 b=1 -> step limit
//
// Left of "->" the inputs, NAME=VALUE as kelrun takes them (none is
// allowed); right of it the results expected, NAME=VALUE (only the names
// listed are checked), or "runtime error", or "step limit". "max-steps N"
// sets the step limit of the cases after it. '#' starts a comment to the
// end of its line; blank lines are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct named_value {
  std::string name;
  std::int64_t value = 0;
  bool operator==(const named_value&) const = default;
};

// How a run ends, or that it was not run.
enum class outcome { halted, runtime_error, step_limit, not_run };

struct test_case {
  std::uint32_t line = 0;  // in the CASES file, from 1
  std::vector<named_value> inputs;
  outcome expected = outcome::halted;  // halted, runtime_error or step_limit
  std::vector<named_value> results;    // halted: the values expected
  std::uint64_t max_steps = 0;
};

// The case as a line of the file, with single blanks: "a=1 b=2 -> g=1".
std::string case_text(const test_case& c);

// "halted", "runtime error", "step limit", "not run".
const char* outcome_name(outcome o);

struct cases_error {
  std::uint32_t line = 0;  // 0: the file as a whole
  std::string message;
};

struct cases_file {
  std::vector<test_case> cases;
  std::optional<cases_error> error;  // the first line at fault
};

// Reads a CASES text. `max_steps` is the step limit of the cases before
// the first max-steps line. A text without a case is an error.
cases_file parse_cases(std::string_view text, std::uint64_t max_steps);
