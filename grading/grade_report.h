// How kelrun --test shows its results: one line a source, one indented
// line a failed case, then a summary; or a JUnit XML report.
//
//   PASS gcd.kel 4/4
//   FAIL alice.kel 2/4
//     line 3: a=5 b=0 -> a=5 g=5: got a=5 g=0
//     line 5: a=1 b=1 -> step limit: halted with a=1 b=0 g=1
//   FAIL bob.kel 0/4
//     did not compile: SYNTACTIC ERROR (Line 10): ...
//   passed: 1 of 3 sources, 6 of 12 cases
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "grading/cases_file.h"
#include "grading/source_result.h"

// Where a report's text goes, piece by piece.
using report_sink = std::function<void(std::string_view)>;

// What happened on a failed case: "got g=20", "halted with a=1 b=0",
// "runtime error: division by zero: 7 / 0", "did not compile: ...";
// `names` are the source's variables.
std::string what_happened(const cases_file& cases, const grading_case& c, const case_result& r,
                          const std::vector<std::string>& names);

// How many of the cases passed.
std::size_t passed_cases(const source_answer& answer, std::size_t cases);

// The PASS or FAIL line of a source and the lines of its failed cases.
void write_source_lines(const std::string& source, const cases_file& cases, const source_answer& answer,
                        const report_sink& out);

struct grading_totals {
  std::size_t sources = 0, sources_passed = 0, cases = 0, cases_passed = 0;
  void add(std::size_t cases, std::size_t passed);
};

// "passed: 1 of 2 sources, 6 of 8 cases"
std::string summary_line(const grading_totals& totals);

// What a JUnit report keeps of a source: its failed cases only.
struct graded_source {
  std::string source;
  std::string diagnostics;
  std::vector<std::string> names;
  std::size_t passed = 0;
  std::vector<std::pair<std::size_t, case_result>> failures;  // the case's index, its result
};

graded_source kept_for_junit(const std::string& source, const cases_file& cases, const source_answer& answer);

// A JUnit XML report: a test suite for each source, a test case for each
// case, a failure for each that failed.
std::string junit_report(const std::vector<graded_source>& sources, const cases_file& cases);
