// kelrun --test: every source compiled once and run on every case of a
// CASES file, the sources in parallel, with a line for each source and
// each failed case (or JSON, or a JUnit report as well).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grading/submission.h"

// The step limit of a case when neither --max-steps nor the CASES file
// sets one: a loop that never ends fails its case instead of hanging the
// test.
constexpr std::uint64_t default_case_steps = 1'000'000;

// A CASES file is read up to this size: a device or a pipe that never
// ends is not read until memory runs out.
constexpr std::size_t max_cases_bytes = std::size_t{64} << 20;

// The memory of one source's test (its compile and its runs) in MiB, by
// default and as --max-memory may set it.
constexpr std::uint64_t default_grading_memory_mib = 256;
constexpr std::uint64_t min_grading_memory_mib = 64;
constexpr std::uint64_t max_grading_memory_mib = std::uint64_t{1} << 20;

struct grading_command {
  std::string cases;  // the CASES file
  grading_setup setup;
  std::uint64_t max_steps = default_case_steps;  // until the file's first max-steps line
  unsigned jobs = 1;
  std::uint64_t max_memory_mib = default_grading_memory_mib;
  bool json = false;
  std::string junit;  // the file of the JUnit report; empty for none
  std::vector<std::string> sources;
};

// The exit status: 0 when every case of every source passed, 1 when one
// failed, 2 for an unreadable or malformed CASES file or a report that
// cannot be written.
int grade_sources(const grading_command& cmd);
