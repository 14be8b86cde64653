// What kelrun --test found for one source: how its compile went, and what
// each case did, as its child hands it back (grading/answer.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "grading/cases_file.h"

enum class compile_status : std::uint8_t {
  ok,          // compiled without a message, and the machine takes the program
  errors,      // the compiler reported errors (or ended with a status)
  unreadable,  // the source is missing, a directory, or cannot be read
  cannot_run,  // compiled without a message, but the machine refuses the program
  failed,      // the compile or the test itself broke down (kelrun's fault, not the source's)
};

// "ok", "errors", "unreadable", "cannot run", "failed".
const char* compile_status_name(compile_status s);

struct case_result {
  outcome got = outcome::not_run;
  bool passed = false;
  std::uint64_t steps = 0;
  // halted: every variable kelrun shows (source_answer::names, in order);
  // runtime error and step limit: their values at the stop.
  std::vector<std::int64_t> values;
  // runtime error: its words; step limit: "stopped after N steps"; not
  // run: why ("did not compile: ...", "no header variable ...").
  std::string message;
};

// A source's results: a record for each case, in the file's order, read
// one at a time (grading/answer.h), so that a million cases do not
// stay in memory; or, for a source that was not compiled, one result for
// every case.
struct source_answer {
  compile_status compile = compile_status::ok;
  std::string diagnostics;                // the compiler's messages, printable
  std::vector<std::string> names;         // the variables kelrun shows
  std::optional<case_result> every_case;  // set when the source was not compiled
  std::string records;                    // otherwise: a record for each case
};
