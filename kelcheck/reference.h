// The reference result of a program: the chosen compiler of this
// toolchain, linked in and run through describe(), which gives the exact
// bytes of its standard output and standard error and its status with its
// record of the compile. The driver's cases (no source named, a source
// that cannot be opened, a folder, extra arguments) are the driver's own
// answers, which describe() does not give: for those the driver itself runs,
// as the helper program kelcheck-driver that links the compilers as
// shipped, in the same sandbox and folder layout as the candidate.
#pragma once

#include <string>
#include <vector>

#include "kelcheck/check_program.h"
#include "kelcheck/sandbox.h"

class reference {
 public:
  // `driver_helper`: the path of kelcheck-driver; `argv0` what the
  // candidate is started as, which the driver's usage message names.
  reference(const compiler& chosen, std::string name, std::string driver_helper, std::string argv0);

  // Fills program.expected. Not for two threads at once (describe()).
  void expect(check_program& program, const class work_folder& work, std::size_t n, const sandbox_limits& limits) const;
  // Only describe()'s part, for a program the shrinker made.
  expected_result expect(const std::string& source) const;

  const compiler& chosen() const { return *chosen_; }

 private:
  const compiler* chosen_;
  std::string name_, helper_, argv0_;
};

// Where kelcheck-driver is: beside kelcheck (the build), or in
// ../libexec/kelc/ (installed). Empty if in neither.
std::string find_driver_helper();

// The files and arguments of a run of a program: made in `folder` (new and
// empty), with the program written to `input_file` for the case that reads
// it on standard input.
struct run_layout {
  std::vector<std::string> arguments;  // those after COMMAND ARG...
  std::string input;                   // standard input; empty: the null device
};
// Throws std::runtime_error when a file cannot be written.
run_layout lay_out_run(const check_program& program, const std::string& folder, const std::string& input_file);
