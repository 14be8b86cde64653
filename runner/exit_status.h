// kelrun's exit statuses, as man/kelrun.1 lists them. A plain run ends as
// kelvm does, with one status more; --test ends with the first three.
#pragma once

namespace exit_status {

constexpr int halted = 0;         // the program halted
constexpr int runtime_error = 1;  // the program stopped at a runtime error
// A usage error, a source or CASES file that cannot be read, a compile
// that broke down, or a file that cannot be written.
constexpr int trouble = 2;
constexpr int step_limit = 3;  // the program reached the step limit
// Not run: the compiler reported errors, or the machine refuses what it
// wrote.
constexpr int not_run = 4;

// --test
constexpr int all_passed = 0;
constexpr int some_failed = 1;

}  // namespace exit_status
