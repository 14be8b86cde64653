// How kelrun --test shows its results: one line a source, one indented
// line a failed case, then a summary; or a JUnit XML report.
//
//   PASS gcd.kel 4/4
//   FAIL alice.kel 2/4
//     line 3: a=5 b=0 -> a=5 g=5: got a=5 g=0
//     line 5: a=1 b=1 -> step limit: halted with a=1 b=0 g=1
//   passed: 1 of 2 sources, 6 of 8 cases
#pragma once

#include <string>
#include <vector>

#include "kelrun/cases_file.h"
#include "kelrun/test_result.h"

// What happened on a failed case: "got g=20", "halted with a=1 b=0",
// "runtime error: division by zero: 7 / 0", "did not compile: ...".
std::string what_happened(const test_case& c, const case_result& r);

// The PASS or FAIL line of a source and the lines of its failed cases.
std::string source_lines(const std::string& source, const std::vector<test_case>& cases, const source_result& result);

struct test_totals {
  std::size_t sources = 0, sources_passed = 0, cases = 0, cases_passed = 0;
  void add(const source_result& result);
};

// "passed: 1 of 2 sources, 6 of 8 cases"
std::string summary_line(const test_totals& totals);

struct tested_source {
  std::string source;
  source_result result;
};

// A JUnit XML report: a test suite for each source, a test case for each
// case, a failure for each that failed.
std::string junit_report(const std::vector<tested_source>& sources, const std::vector<test_case>& cases);
