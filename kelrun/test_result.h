// What kelrun --test found for one source: how its compile went, and what
// each case did.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kelrun/cases_file.h"

enum class compile_status {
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
  // halted: every variable kelrun shows; runtime error and step limit:
  // their values at the stop.
  std::vector<named_value> values;
  // runtime error: its words; step limit: "stopped after N steps"; not
  // run: why ("did not compile: ...", "no header variable ...").
  std::string message;
  std::uint64_t steps = 0;
  bool passed = false;
};

struct source_result {
  compile_status compile = compile_status::ok;
  std::string diagnostics;         // the compiler's messages, printable
  std::vector<case_result> cases;  // one for each case, in the file's order
};
