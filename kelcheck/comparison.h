// A candidate's run against the reference's result: the verdict, and for
// a difference its signature (the streams that differ and the kind of each
// one's first difference, with the production or the message kind) and the
// explanation of each first difference in the learner's terms.
#pragma once

#include <string>
#include <vector>

#include "kelcheck/check_program.h"
#include "kelcheck/sandbox.h"

enum class verdict : std::uint8_t { same, differs, open_point, timed_out, crashed, output_limit, could_not_start };
const char* verdict_name(verdict v);

struct comparison {
  ::verdict verdict = verdict::same;
  std::string signature;                 // empty when the same
  std::vector<std::string> explanation;  // a line per stream that differs
};

// `strict`: a difference that an open point explains is a fault too.
comparison compare(const expected_result& expected, const sandbox_run& got, const compiler& chosen, bool strict);

// What an exit status of the compilers means.
std::string status_meaning(int status);
