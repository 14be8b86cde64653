// kelrun --test end to end: submissions of one exercise
// (tests/e2e/fixtures/grading/: correct, wrong result, no compile, endless
// loop, renamed header variable, missing, binary, empty, recursion without
// end) against its CASES file, as text, JSON and JUnit, with one job and
// with several; then the CASES file's forms and faults, and the command
// line of --test.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/file_case.h"
#include "tests/e2e/run.h"

namespace {

const std::string grading = KELC_FIXTURE_DIR "/grading";
const std::string correct = grading + "/correct.kel";
const std::string digits = KELC_EXAMPLES_DIR "/digits.kel";
const std::string usage =
    "(usage: kelrun [--proc | --basic] [--trace] [--max-steps N] [--max-depth N] [--map=FILE] [--listing] [--no-warn] "
    "SOURCE [NAME=VALUE ...])\n";
const std::string test_usage =
    "(usage: kelrun --test CASES [--proc | --basic] [--max-steps N] [--max-depth N] [--max-memory MIB] [-j JOBS] "
    "[--json | --junit FILE] SOURCE...)\n";

run_result grade(const std::vector<std::string>& options) {
  run_request request;
  request.program = "kelrun";
  request.dir = grading;
  request.args = {"--test", "power.cases"};
  request.args.insert(request.args.end(), options.begin(), options.end());
  for (const char* source : {"correct.kel", "wrong.kel", "no-compile.kel", "endless.kel", "renamed.kel", "missing.kel",
                             "binary.kel", "empty.kel", "recursive.kel"})
    request.args.push_back(source);
  return run_program(request);
}

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The sources in the order given, whichever finishes first.
TEST(KelrunGrading, Text) {
  for (const char* jobs : {"-j1", "-j3"}) {
    run_result r = grade({jobs});
    EXPECT_EQ(r.out, fixture("grading/expected.txt")) << jobs;
    EXPECT_EQ(r.err, "") << jobs;
    EXPECT_EQ(r.status, 1) << jobs;
  }
}

TEST(KelrunGrading, Json) {
  run_result r = grade({"--json"});
  EXPECT_EQ(r.out, fixture("grading/expected.json"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
}

TEST(KelrunGrading, Junit) {
  temp_file report("");
  run_result r = grade({"--junit", report.path()});
  EXPECT_EQ(r.out, fixture("grading/expected.txt"));
  EXPECT_EQ(read(report.path()), fixture("grading/expected.xml"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
}

std::string pass(const std::string& source, int cases) {
  std::string n = std::to_string(cases);
  return "PASS " + source + " " + n + "/" + n + "\npassed: 1 of 1 source, " + n + " of " + n +
         (cases == 1 ? " case\n" : " cases\n");
}

std::string fail(const std::string& source, const std::string& lines) {
  return "FAIL " + source + " 0/1\n" + lines + "passed: 0 of 1 source, 0 of 1 case\n";
}

// FILE is the CASES file.
std::vector<file_case> forms() {
  return {
      {"comments_blanks_and_carriage_returns",
       "kelrun",
       "# power\n\n  b=2\te=3  ->  p=8   # 2 * 2 * 2\r\n",
       {"--test", "FILE", correct},
       pass(correct, 1),
       "",
       0},
      {"no_inputs", "kelrun", "-> b=0 e=0 p=1\n", {"--test", "FILE", correct}, pass(correct, 1), "", 0},
      {"values_after_equals", "kelrun", "-> p=1", {"--test", "FILE", "-j=2", "--max-memory=128", correct}, pass(correct, 1),
       "", 0},
      {"values_joined_or_next", "kelrun", "-> p=1", {"--test", "FILE", "-j2", "--max-memory", "128", correct},
       pass(correct, 1), "", 0},
      {"byte_order_mark", "kelrun", "\xEF\xBB\xBF-> p=1\n", {"--test", "FILE", correct}, pass(correct, 1), "", 0},
      {"runtime_error_named",
       "kelrun",
       "b=2 e=63 -> runtime error MULT overflows\nb=2 e=63 -> runtime error  MULT   overflows: 4611686018427387904 * 2\n",
       {"--test", "FILE", correct},
       pass(correct, 2),
       "",
       0},
      {"runtime_error_named_otherwise",
       "kelrun",
       "b=2 e=63 -> runtime error division by zero\n",
       {"--test", "FILE", correct},
       fail(correct, "  line 1: b=2 e=63 -> runtime error division by zero: runtime error: MULT overflows: "
                     "4611686018427387904 * 2\n"),
       "",
       1},
      {"runtime_error_words_are_not_a_substring",
       "kelrun",
       "b=2 e=63 -> runtime error MULT\n",
       {"--test", "FILE", correct},
       fail(correct, "  line 1: b=2 e=63 -> runtime error MULT: runtime error: MULT overflows: 4611686018427387904 * 2\n"),
       "",
       1},
      {"step_limit_expected",
       "kelrun",
       "max-steps 10\nb=1 e=50 -> step limit\n",
       {"--test", "FILE", correct},
       pass(correct, 1),
       "",
       0},
      {"runtime_error_expected_but_halted",
       "kelrun",
       "b=2 e=3 -> runtime error\n",
       {"--test", "FILE", correct},
       fail(correct, "  line 1: b=2 e=3 -> runtime error: halted with b=2 e=3 p=8\n"),
       "",
       1},
      {"step_limit_from_the_command_line",
       "kelrun",
       "b=1 e=50 -> p=1\n",
       {"--test", "FILE", "--max-steps", "10", correct},
       fail(correct, "  line 1: b=1 e=50 -> p=1: step limit: stopped after 10 steps\n"),
       "",
       1},
      {"max_steps_line_after_the_command_line",
       "kelrun",
       "max-steps 1000\nb=1 e=50 -> p=1\n",
       {"--test", "FILE", "--max-steps", "10", correct},
       pass(correct, 1),
       "",
       0},
      {"expected_name_not_in_the_header",
       "kelrun",
       "b=2 e=3 -> q=8\n",
       {"--test", "FILE", correct},
       fail(correct, "  line 1: b=2 e=3 -> q=8: no header variable 'q' (the header has b, e, p)\n"),
       "",
       1},
      {"basic_main_block", "kelrun", "-> sum=29\n", {"--test", "FILE", "--basic", digits}, pass(digits, 1), "", 0},
      {"basic_name_not_in_the_main_block",
       "kelrun",
       "-> total=29\n",
       {"--test", "FILE", "--basic", digits},
       fail(digits, "  line 1: -> total=29: no variable 'total' in the main block (it has n, sum)\n"),
       "",
       1},
      {"basic_has_no_inputs",
       "kelrun",
       "n=5 -> sum=5\n",
       {"--test", "FILE", "--basic", digits},
       fail(digits, "  line 1: n=5 -> sum=5: no header variable 'n' (a --basic program has no header)\n"),
       "",
       1},
  };
}

file_case bad_cases(const std::string& name, const std::string& cases, const std::string& err) {
  return {name, "kelrun", cases, {"--test", "FILE", correct}, "", err, 2};
}

std::vector<file_case> faults() {
  return {
      bad_cases("no_arrow", "b=2 e=3 p=8\n", "kelrun: FILE:1: no '->': a case is INPUTS -> EXPECTED\n"),
      bad_cases("two_arrows", "b=2 -> p=1 -> p=2\n", "kelrun: FILE:1: more than one '->'\n"),
      bad_cases("not_a_value", "b=x -> p=1\n",
                "kelrun: FILE:1: 'x' for b is not a decimal integer in the 64-bit range\n"),
      bad_cases("value_out_of_range", "-> p=9223372036854775808\n",
                "kelrun: FILE:1: '9223372036854775808' for p is not a decimal integer in the 64-bit range\n"),
      bad_cases("not_a_name", "2=b -> p=1\n", "kelrun: FILE:1: '2=b' is not NAME=VALUE\n"),
      bad_cases("outcome_in_capitals", "b=1 -> Runtime Error\n", "kelrun: FILE:1: 'Runtime' is not NAME=VALUE\n"),
      bad_cases("given_twice", "b=1 b=2 -> p=1\n", "kelrun: FILE:1: b is given twice\n"),
      bad_cases("nothing_expected", "b=1 ->  # nothing\n", "kelrun: FILE:1: nothing expected after '->'\n"),
      bad_cases("line_numbers_count_every_line", "\n# a comment\nb=1 -> p\n",
                "kelrun: FILE:3: 'p' is not NAME=VALUE\n"),
      bad_cases("max_steps_not_a_number", "max-steps lots\n",
                "kelrun: FILE:1: max-steps needs a non-negative decimal number, not 'lots'\n"),
      bad_cases("max_steps_alone", "max-steps\n", "kelrun: FILE:1: max-steps takes one number\n"),
      bad_cases("no_cases", "# only a comment\n", "kelrun: FILE: no cases\n"),
      bad_cases("binary", std::string("\x7f\x00\xff -> p=1\n", 11),
                "kelrun: FILE:1: '\\x7f\\x00\\xff' is not NAME=VALUE\n"),
      {"cases_missing",
       "kelrun",
       "",
       {"--test", "/nonexistent/cases", correct},
       "",
       "kelrun: /nonexistent/cases: No such file or directory\n",
       2},
      {"cases_a_directory", "kelrun", "", {"--test", "/", correct}, "", "kelrun: /: Is a directory\n", 2},
      {"json_and_junit",
       "kelrun",
       "-> p=1",
       {"--test", "FILE", "--json", "--junit", "x.xml", correct},
       "",
       "kelrun: --json and --junit exclude each other " + test_usage,
       2},
      {"trace",
       "kelrun",
       "-> p=1",
       {"--test", "FILE", "--trace", correct},
       "",
       "kelrun: --trace does not go with --test " + test_usage,
       2},
      {"listing_with_test",
       "kelrun",
       "-> p=1",
       {"--test", "FILE", "--listing", correct},
       "",
       "kelrun: --listing does not go with --test " + test_usage,
       2},
      {"map_with_test",
       "kelrun",
       "-> p=1",
       {"--test", "FILE", "--map=out.json", correct},
       "",
       "kelrun: --map does not go with --test " + test_usage,
       2},
      {"no_source", "kelrun", "-> p=1", {"--test", "FILE"}, "", "kelrun: no source named " + test_usage, 2},
      {"standard_input",
       "kelrun",
       "-> p=1",
       {"--test", "FILE", "-"},
       "",
       "kelrun: --test reads its sources from files, not from standard input " + test_usage,
       2},
      {"no_jobs",
       "kelrun",
       "-> p=1",
       {"--test", "FILE", "-j", "0", correct},
       "",
       "kelrun: -j needs a number of jobs from 1 to 1024, not '0' " + test_usage,
       2},
      {"no_jobs_after_equals",
       "kelrun",
       "-> p=1",
       {"--test", "FILE", "-j=", correct},
       "",
       "kelrun: -j needs a number of jobs from 1 to 1024, not '' " + test_usage,
       2},
      {"too_little_memory",
       "kelrun",
       "-> p=1",
       {"--test", "FILE", "--max-memory", "1", correct},
       "",
       "kelrun: --max-memory needs a number of MiB from 64 to 1048576, not '1' " + test_usage,
       2},
      {"max_memory_without_test", "kelrun", "", {"--max-memory", "64", correct}, "",
       "kelrun: --max-memory goes with --test " + usage, 2},
      {"test_without_cases", "kelrun", "", {"--test"}, "", "kelrun: --test needs a CASES file " + test_usage, 2},
      {"test_after_the_source", "kelrun", "", {correct, "--test", "FILE"}, "",
       "kelrun: '--test' is not NAME=VALUE: options come before SOURCE " + usage, 2},
      {"byte_order_mark_only_at_the_start", "kelrun", "-> p=1\n\xEF\xBB\xBF-> p=1\n", {"--test", "FILE", correct}, "",
       "kelrun: FILE:2: '\xef\xbb\xbf' is not NAME=VALUE\n", 2},
      {"junit_cannot_be_written",
       "kelrun",
       "-> p=1",
       {"--test", "FILE", "--junit", "/nonexistent/x.xml", correct},
       pass(correct, 1),
       "kelrun: /nonexistent/x.xml: No such file or directory\n",
       2},
  };
}

FILE_CASES(KelrunTestForms, forms());
FILE_CASES(KelrunTestFaults, faults());

}  // namespace
