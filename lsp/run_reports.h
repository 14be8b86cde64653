// What a run of kelrun shows: the lens's title after it and the lines
// written to the client's output.
#pragma once

#include <string>

#include "lsp/child_runs.h"

struct run_report {
  std::string title;    // "Run: p = 1024"
  std::string log;      // its lines for window/logMessage
  bool failed = false;  // the run did not give a result (a warning)
};

// `kelrun SOURCE` of the document `uri`.
run_report report_run(const std::string& uri, const run_outcome& outcome, int seconds);
// `kelrun --test CASES --json SOURCE` of the document `uri`.
run_report report_cases(const std::string& uri, const std::string& cases, const run_outcome& outcome, int seconds);
