// All three compilers linked into one program, each run in turn in one
// process: their descriptions keep them apart.
#include "driver/compilers.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/compile_in_process.h"

namespace {

void expect(const compiled& c, int status, const std::string& out, const std::string& err) {
  EXPECT_EQ(c.status, status);
  EXPECT_EQ(c.out, out);
  EXPECT_EQ(c.err, err);
}

// A procedure's variable after the procedure: gone in kelc, still there in
// kelc-proc; kelc-basic has no procedures at all.
const std::string source = "in/out x; proc p; var y; y := 1; y := 2.";

TEST(Compilers, EachKeepsItsOwnRules) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    expect(compile(kelc_compiler, source), 0,
           "\tCALL aGamma 1 0\n\tJMP 0\np:\n\tLIT 1\n\tSTO 0 1\n\tRET\naGamma:\n\tRET\n",
           "ERROR (line 1): y is not declared\n");
    expect(compile(kelc_proc_compiler, source), 0,
           "\tCALL aGamma 1 0\n\tJMP 0\np:\n\tLIT 1\n\tSTO 0 1\n\tRET\naGamma:\n\tLIT 2\n\tSTO  1\n\tRET\n", "");
    expect(compile(kelc_basic_compiler, source), 1, "",
           "SYNTACTIC ERROR (Line 1): syntax error, unexpected INOUT, expecting BEGN or IF or WHILE or ID\n"
           " 1 syntactic errors occured\n");
    expect(compile(kelc_basic_compiler, "var y; y := 2."), 0,
           "\tCALL aGamma 1 1\n\tJMP 0\naGamma:\n\tLIT 2\n\tSTO 0 1\n\tRET\n", "");
  }
}

}  // namespace
