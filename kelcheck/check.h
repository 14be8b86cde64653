// One check: the programs (the driver's cases, the SOURCE files and
// FOLDERs given, and the generated ones), the reference's result of each,
// the candidate's runs in parallel, and the failures grouped by signature,
// each group's first program shrunk to a smallest one that fails the same
// way.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "kelcheck/candidate.h"
#include "kelcheck/comparison.h"
#include "kelcheck/options.h"
#include "kelcheck/reference.h"

struct failure_group {
  std::string signature;
  ::verdict verdict = verdict::differs;
  ::area area = area::code;
  std::vector<std::size_t> programs;  // by index into check_result::programs, the first the example
  bool shrunk = false;
  std::string reduced;                   // the example shrunk (the example itself if not shrunk)
  expected_result expected;              // the reference's result for `reduced`
  sandbox_run got;                       // the candidate's for `reduced`
  std::vector<std::string> explanation;  // of `reduced`
};

struct area_tally {
  std::size_t programs = 0, passed = 0, open_points = 0;
};

struct check_result {
  std::vector<check_program> programs;
  std::vector<comparison> comparisons;  // one per program
  std::vector<failure_group> groups;    // the faults, the largest group first
  std::array<area_tally, area_count> areas{};
  std::size_t same = 0, faults = 0, open_points = 0;
  std::string coverage;  // the coverage line
  bool own_network = false;
};

// The programs of a check (the reference's results are made as they are
// run). Throws std::runtime_error for a source that cannot be read.
std::vector<check_program> collect_programs(const check_options& options);

// A FOLDER's .kel files, in name order (its sub-folders are not read).
// Throws std::runtime_error when it cannot be read.
std::vector<std::string> sources_in(const std::string& folder);

using progress_callback = std::function<void(std::size_t done, std::size_t total)>;

// Runs the reference and the candidate on every program and compares;
// groups and shrinks the failures unless `shrink` is off. Of each
// program's expected result only its status, open points and area are
// kept; a group's is made again for its example.
check_result run_check(const check_options& options, std::vector<check_program> programs, const reference& ref,
                       const candidate& checked, const work_folder& work, const progress_callback& progress,
                       bool shrink);
