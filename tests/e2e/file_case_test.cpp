/*
 * Runs each file_case: its text goes into a temporary file whose path replaces FILE in the
 * arguments, and the path is turned back into FILE in standard error before output and status are
 * compared.
 */
#include "tests/e2e/file_case.h"

#include "tests/e2e/run.h"

TEST_P(FileCase, Run) {
  const file_case& c = GetParam();
  temp_file file(c.file);
  run_request request;
  request.program = c.program;
  for (const std::string& arg : c.args) request.args.push_back(arg == "FILE" ? file.path() : arg);
  if (c.args.empty()) request.args.push_back(file.path());
  run_result r = run_program(request);
  // Standard output is left as printed, so a path expected there must be known to the case
  // beforehand.
  for (std::size_t at; (at = r.err.find(file.path())) != std::string::npos;)
    r.err.replace(at, file.path().size(), "FILE");
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.status);
}
