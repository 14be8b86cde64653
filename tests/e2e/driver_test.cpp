// Invocations a source table cannot express: the command line, standard
// input in place of a missing file, unreadable input, and an output that
// cannot be written.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/run.h"

namespace {

const char* const programs[] = {"kelc", "kelc-proc", "kelc-basic"};
// Nothing may exist at this path: its absence is what makes kelc turn to standard input.
const std::string missing = "/nonexistent/kelc-test-source.kel";
const std::string x_is_1 = "\tCALL aGamma 1 0\n\tJMP 0\naGamma:\n\tLIT 1\n\tSTO 1 1\n\tRET\n";
const std::string read_failure = "input in flex scanner failed\n";

// Without input, kelc sees an empty standard input, which is not the same as a closed one.
run_result kelc(std::vector<std::string> args, std::optional<std::string> input = std::nullopt) {
  run_request request;
  request.program = "kelc";
  request.args = std::move(args);
  request.input = std::move(input);
  return run_program(request);
}

// A mismatch is reported at these lines, not at the caller's, so a test that loops needs
// SCOPED_TRACE to show which run failed.
void expect(const run_result& r, const std::string& out, const std::string& err, int status) {
  EXPECT_EQ(r.out, out);
  EXPECT_EQ(r.err, err);
  EXPECT_EQ(r.status, status);
}

TEST(Driver, NoArgumentNamesTheProgramAsInvoked) {
  for (const char* program : programs) {
    SCOPED_TRACE(program);
    run_request request;
    request.program = program;
    // The directory and the space show that the message repeats argv0 whole, not just its last
    // part.
    request.argv0 = "./some dir/compiler";
    request.input = "in/out x; x := 1.";  // not read
    expect(run_program(request), "", "./some dir/compiler needs a kel sourcecode as parameter\n", 1);
  }
}

TEST(Driver, ExtraArgumentsAreIgnored) {
  temp_file source("in/out x; x := 1.");
  // Only the first argument counts: neither the missing path nor the option-like -v changes the
  // output.
  expect(kelc({source.path(), missing, "-v", source.path()}), x_is_1, "", 0);
}

TEST(Driver, MissingFileReadsStandardInput) { expect(kelc({missing}, "in/out x; x := 1."), x_is_1, "", 0); }

TEST(Driver, MissingFileWithEmptyInputIsAnEmptySource) {
  expect(kelc({missing}), "",
         "SYNTACTIC ERROR (Line 1): syntax error, unexpected $end, expecting INOUT\n 1 syntactic errors occured\n", 1);
}

// A directory exists, so standard input does not replace it; the failed read gives status 2, where
// a syntax error gives 1.
TEST(Driver, DirectoryCannotBeRead) { expect(kelc({"/"}), "", read_failure, 2); }

TEST(Driver, MissingFileWithClosedInputCannotBeRead) {
  run_request request;
  request.program = "kelc";
  request.args = {missing};
  request.stdin_closed = true;
  expect(run_program(request), "", read_failure, 2);
}

// The first token is already wrong: the rest of the stream is never read.
TEST(Driver, EndlessInputStopsAtTheFirstError) {
  // 20 MiB stand in for an endless stream; the first y is already an ID where INOUT must come.
  std::string yes;
  for (int i = 0; i < 10 * 1024 * 1024; ++i) yes += "y\n";
  expect(kelc({missing}, yes), "",
         "SYNTACTIC ERROR (Line 1): syntax error, unexpected ID, expecting INOUT\n 1 syntactic errors occured\n", 1);
}

// The source itself is valid to read; only standard output fails, and argv0 gives the name that
// the write error must start with.
run_result unwritable(stdout_mode mode, const std::string& source) {
  temp_file file(source);
  run_request request;
  request.program = "kelc";
  request.args = {file.path()};
  request.out = mode;
  request.argv0 = "my-kelc";
  return run_program(request);
}

TEST(Driver, FullOutputIsAWriteError) {
  expect(unwritable(stdout_mode::full, "in/out x; x := 1."), "", "my-kelc: write error: No space left on device\n", 2);
}

TEST(Driver, ClosedOutputIsAWriteError) {
  expect(unwritable(stdout_mode::closed, "in/out x; x := 1."), "", "my-kelc: write error: Bad file descriptor\n", 2);
}

// Far more text than one stream buffer: still a single report.
TEST(Driver, LargeUnwritableOutputIsReportedOnce) {
  // The literal's 200001 digits are kept exactly in its LIT line, so the output is at least that
  // long.
  std::string source = "in/out x; x := 1" + std::string(200000, '0') + ".";
  expect(unwritable(stdout_mode::full, source), "", "my-kelc: write error: No space left on device\n", 2);
}

TEST(Driver, WriteErrorFollowsEarlierMessages) {
  // An undeclared name alone leaves the status at 0; the 2 comes from the failed write.
  expect(unwritable(stdout_mode::full, "in/out x; x := y."), "",
         "ERROR (line 1): y is not declared\nmy-kelc: write error: No space left on device\n", 2);
}

// No program text, nothing to fail on.
TEST(Driver, SyntaxErrorWritesNothingToFail) {
  // The final dot is missing, so the status is 1 even though the device is full.
  expect(unwritable(stdout_mode::full, "in/out x; x := 1"), "",
         "SYNTACTIC ERROR (Line 1): syntax error, unexpected $end, expecting DOT\n 1 syntactic errors occured\n", 1);
}

}  // namespace
