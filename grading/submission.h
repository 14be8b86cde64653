// One source of kelrun --test on every case, in the process of its test:
// compiled once, quietly, within compile_time_limit
// (grading/bounded_compile.h), the names a case sets and reads taken from
// the compile's description, then each case run on a fresh machine within
// its step limit and the machine's limits; a source
// larger than max_graded_source_bytes is not compiled, and a case that runs
// out of the memory of the source's test fails. Nothing a source holds
// stops the test: every way it can fail is a result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "grading/cases_file.h"
#include "grading/source_result.h"
#include "kelvm/machine.h"

// A larger source is not compiled: no program a person wrote is that
// large, and a binary file of a gigabyte would hold the test for minutes.
constexpr std::uintmax_t max_graded_source_bytes = std::uintmax_t{4} << 20;

struct grading_setup {
  const compiler* chosen;
  bool basic = false;            // results are the main block's variables
  machine_limits limits;         // max_steps comes from each case
  std::uint64_t memory_mib = 0;  // the limit of the test's child, for the message of a case that exceeds it
};

// Tests `source` on every case, writing its answer (grading/answer.h)
// to `answer_fd` as the cases are run; false when a write failed.
bool grade_source(const std::string& source, const cases_file& cases, const grading_setup& setup, int answer_fd);
