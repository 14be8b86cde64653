// A source's result as one JSON object: what kelrun --test --json writes,
// and what each source's child process hands back to kelrun.
//
//   {"source": "alice.kel", "compile": "ok", "diagnostics": "", "passed": 1,
//    "cases": [{"line": 2, "case": "a=1071 b=462 -> g=21",
//               "inputs": {"a": 1071, "b": 462},
//               "expected": {"outcome": "halted", "values": {"g": 21}},
//               "got": {"outcome": "halted", "values": {"a": 21, "b": 0, "g": 21}},
//               "steps": 87, "passed": true}, ...]}
//
// "compile" is ok, errors, unreadable, "cannot run" or failed; an outcome
// is halted, "runtime error", "step limit" or "not run", with a "message"
// for the last three.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kelrun/cases_file.h"
#include "kelrun/test_result.h"

// One line of JSON, without a line feed.
std::string result_json(const std::string& source, const std::vector<test_case>& cases, const source_result& result);

// The result back from result_json's text; nothing when the text is not
// such an object for `cases`.
std::optional<source_result> result_from_json(const std::string& text, const std::vector<test_case>& cases);
