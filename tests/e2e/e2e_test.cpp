/*
 * Runs a table row's program on its source in a temporary file and compares output, errors and
 * status.
 */
#include "tests/e2e/e2e_case.h"
#include "tests/e2e/run.h"

TEST_P(E2E, Run) {
  const e2e_case& c = GetParam();
  temp_file source(c.source);
  run_request request;
  request.program = c.program;
  request.args = {source.path()};
  run_result r = run_program(request);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.status);
}
