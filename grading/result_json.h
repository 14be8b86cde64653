// A source's result as one JSON object on one line: what kelrun --test
// --json writes.
//
//   {"source": "alice.kel", "compile": "ok", "diagnostics": "", "passed": 1,
//    "cases": [{"line": 2, "case": "a=1071 b=462 -> g=21",
//               "inputs": {"a": 1071, "b": 462},
//               "expected": {"outcome": "halted", "values": {"g": 21}},
//               "got": {"outcome": "halted", "values": {"a": 21, "b": 0, "g": 21}},
//               "steps": 87, "passed": true}, ...]}
//
// "compile" is ok, errors, unreadable, "cannot run" or failed; an outcome
// is halted, "runtime error", "step limit", "not run" or "memory limit",
// with a "message" for all but the first.
#pragma once

#include <string>

#include "grading/cases_file.h"
#include "grading/grade_report.h"
#include "grading/source_result.h"

// Writes the object, without a line feed, a case at a time.
void write_result_json(const std::string& source, const cases_file& cases, const source_answer& answer,
                       const report_sink& out);
