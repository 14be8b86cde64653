// kelrun --test end to end: submissions of one exercise
// (tests/e2e/fixtures/grading/: correct, wrong result, no compile, endless
// loop, renamed header variable, missing, binary, empty, recursion without
// end) against its CASES file, as text, JSON and JUnit, with one job and
// with several; then the CASES file's forms and faults, and the command
// line of --test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/file_case.h"
#include "tests/e2e/run.h"
#include "tests/file_bytes.h"

namespace {

// These strings are initialised in the order they stand here, so the folder has to come before the
// path that is built from it.
const std::string grading = KELC_FIXTURE_DIR "/grading";
const std::string correct = grading + "/correct.kel";
const std::string digits = KELC_EXAMPLES_DIR "/digits.kel";
// The blank before the parenthesis belongs to each expected message, not to this text, so a case
// has to end its own words with a blank before adding it.
const std::string usage =
    "(usage: kelrun [--proc | --basic] [--trace] [--max-steps N] [--max-depth N] [--map=FILE] [--listing] [--no-warn] "
    "SOURCE [NAME=VALUE ...])\n";
// Faults found once --test leads the command line quote this text. A --test that follows the
// source, or a --max-memory without --test, gets the plain one above.
const std::string test_usage =
    "(usage: kelrun --test CASES [--proc | --basic] [--max-steps N] [--max-depth N] [--max-memory MIB] [-j JOBS] "
    "[--json | --junit FILE] SOURCE...)\n";

// Runs in the fixture folder and names the sources without a path, so the expected reports hold
// wherever the tree is checked out.
run_result grade(const std::vector<std::string>& options) {
  run_request request;
  request.program = "kelrun";
  request.dir = grading;
  request.args = {"--test", "power.cases"};
  // The options go in before the sources: after the first source an argument that looks like an
  // option is read as another source.
  request.args.insert(request.args.end(), options.begin(), options.end());
  for (const char* source : {"correct.kel", "wrong.kel", "no-compile.kel", "endless.kel", "renamed.kel", "missing.kel",
                             "binary.kel", "empty.kel", "recursive.kel"})
    request.args.push_back(source);
  return run_program(request);
}

// The sources in the order given, whichever finishes first.
TEST(KelrunGrading, Text) {
  // One fixture serves both job counts, so a report that depended on the number of jobs would fail
  // one of the two rounds.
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
  // --junit adds a file and leaves standard output as it is without the option, hence the same
  // fixture as for the text report.
  EXPECT_EQ(r.out, fixture("grading/expected.txt"));
  EXPECT_EQ(file_bytes(report.path()), fixture("grading/expected.xml"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
}

// The whole report for one source that passes all its cases. With 2 cases the counts read "2/2"
// and "2 of 2 cases"; with 1 the noun is singular.
std::string pass(const std::string& source, int cases) {
  std::string n = std::to_string(cases);
  return "PASS " + source + " " + n + "/" + n + "\npassed: 1 of 1 source, " + n + " of " + n +
         (cases == 1 ? " case\n" : " cases\n");
}

// The whole report for one source with a single, failed case. The lines passed in bring their own
// indent and newline.
std::string fail(const std::string& source, const std::string& lines) {
  return "FAIL " + source + " 0/1\n" + lines + "passed: 0 of 1 source, 0 of 1 case\n";
}

// FILE is the CASES file.
std::vector<file_case> forms() {
  // Inputs left out start at 0, so "-> p=1" tests 0 to the power 0. With b=2 e=63 the last product
  // is 4611686018427387904 * 2, which is 2^63, one more than a signed 64-bit integer holds. An
  // expected runtime error matches the whole message or the part before its colon, with runs of
  // blanks taken as one: "MULT overflows" matches, "MULT" does not. A max-steps line in the CASES
  // file wins over --max-steps: 1000 lets e=50 finish where 10 stops it.
  return {
      {"comments_blanks_and_carriage_returns",
       "kelrun",
       "# power\n\n  b=2\te=3  ->  p=8   # 2 * 2 * 2\r\n",
       {"--test", "FILE", correct},
       pass(correct, 1),
       "",
       0},
      {"no_inputs", "kelrun", "-> b=0 e=0 p=1\n", {"--test", "FILE", correct}, pass(correct, 1), "", 0},
      {"values_after_equals",
       "kelrun",
       "-> p=1",
       {"--test", "FILE", "-j=2", "--max-memory=128", correct},
       pass(correct, 1),
       "",
       0},
      {"values_joined_or_next",
       "kelrun",
       "-> p=1",
       {"--test", "FILE", "-j2", "--max-memory", "128", correct},
       pass(correct, 1),
       "",
       0},
      {"byte_order_mark", "kelrun", "\xEF\xBB\xBF-> p=1\n", {"--test", "FILE", correct}, pass(correct, 1), "", 0},
      {"runtime_error_named",
       "kelrun",
       "b=2 e=63 -> runtime error MULT overflows\nb=2 e=63 -> runtime error  MULT   overflows: 4611686018427387904 * "
       "2\n",
       {"--test", "FILE", correct},
       pass(correct, 2),
       "",
       0},
      {"runtime_error_named_in_json",
       "kelrun",
       "b=2 e=63 -> runtime error MULT overflows\n",
       {"--test", "FILE", "--json", correct},
       "{\"source\":\"" + correct +
           "\",\"compile\":\"ok\",\"diagnostics\":\"\",\"passed\":1,\"cases\":[{\"line\":1,\"case\":\"b=2 e=63 -> "
           "runtime error MULT overflows\",\"inputs\":{\"b\":2,\"e\":63},\"expected\":{\"outcome\":\"runtime "
           "error\",\"message\":\"MULT overflows\"},\"got\":{\"outcome\":\"runtime "
           "error\",\"values\":{\"b\":2,\"e\":63,\"p\":4611686018427387904},\"message\":\"MULT overflows: "
           "4611686018427387904 * 2\"},\"steps\":817,\"passed\":true}]}\n",
       "",
       0},
      {"runtime_error_named_otherwise",
       "kelrun",
       "b=2 e=63 -> runtime error division by zero\n",
       {"--test", "FILE", correct},
       fail(correct,
            "  line 1: b=2 e=63 -> runtime error division by zero: runtime error: MULT overflows: "
            "4611686018427387904 * 2\n"),
       "",
       1},
      {"runtime_error_words_are_not_a_substring",
       "kelrun",
       "b=2 e=63 -> runtime error MULT\n",
       {"--test", "FILE", correct},
       fail(correct,
            "  line 1: b=2 e=63 -> runtime error MULT: runtime error: MULT overflows: 4611686018427387904 * 2\n"),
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

// A fault in the CASES file ends the run before anything is graded: no output, status 2, though
// the submission itself is correct.
file_case bad_cases(const std::string& name, const std::string& cases, const std::string& err) {
  return {name, "kelrun", cases, {"--test", "FILE", correct}, "", err, 2};
}

// Faults of the command line end with a usage text, those of a file do not. 9223372036854775808 is
// 2^63, the first value out of range. The binary case gives its length, 11 bytes, because a string
// made from the literal alone would end at the NUL. A JUnit file that cannot be written is the one
// fault here that comes after the grading: the report is printed in full and the status is still
// 2.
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
      {"max_memory_without_test",
       "kelrun",
       "",
       {"--max-memory", "64", correct},
       "",
       "kelrun: --max-memory goes with --test " + usage,
       2},
      {"test_without_cases", "kelrun", "", {"--test"}, "", "kelrun: --test needs a CASES file " + test_usage, 2},
      {"test_after_the_source",
       "kelrun",
       "",
       {correct, "--test", "FILE"},
       "",
       "kelrun: '--test' is not NAME=VALUE: options come before SOURCE " + usage,
       2},
      {"byte_order_mark_only_at_the_start",
       "kelrun",
       "-> p=1\n\xEF\xBB\xBF-> p=1\n",
       {"--test", "FILE", correct},
       "",
       "kelrun: FILE:2: '\xef\xbb\xbf' is not NAME=VALUE\n",
       2},
      {"junit_cannot_be_written",
       "kelrun",
       "-> p=1",
       {"--test", "FILE", "--junit", "/nonexistent/x.xml", correct},
       pass(correct, 1),
       "kelrun: /nonexistent/x.xml: No such file or directory\n",
       2},
  };
}

// The name of each case becomes part of a test name, so within a group the names must differ and
// hold only letters, digits and underscores.
FILE_CASES(KelrunTestForms, forms());
FILE_CASES(KelrunTestFaults, faults());

}  // namespace

// Hostile submissions and reports, each in a folder of its own.
class KelrunHostile : public testing::Test {
 protected:
  // mkdtemp writes the final name over the X's, so it needs an array it may change. When it fails,
  // the assertion keeps the test body from running, and nothing is written under an empty folder
  // name.
  void SetUp() override {
    char name[] = "/tmp/kelrun-hostile-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  // Runs after a failed test too. A symbolic link is removed as a link; its target is not
  // followed.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // For the test's own access to a file. kelrun itself runs in the folder and is given bare names.
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // Binary mode and the string's own length keep NUL and other odd bytes as they are. The stream
  // is a temporary, closed at the end of the statement, so the file is complete before kelrun
  // starts.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  // Working in the test's folder keeps its random name out of the reports, so they can be compared
  // as fixed text. The limits are for this run only, and none are set unless the test asks.
  run_result kelrun(const std::vector<std::string>& args, std::vector<resource_limit> limits = {}) const {
    run_request request;
    request.program = "kelrun";
    request.dir = dir_;
    request.args = args;
    return run_program(request, limits, 30);
  }

  std::string dir_;
};

// Read once, before the tests run. They write copies of it and compare with it afterwards to see
// that kelrun left a source alone.
const std::string correct_text = fixture("grading/correct.kel");

// A submission named like an option is graded; a report named like a
// source is refused; no source is ever written.
TEST_F(KelrunHostile, OptionNamedSourcesAreGradedAndNeverOverwritten) {
  write("p.cases", "b=2 e=3 -> p=8\n");
  for (const char* name : {"alice.kel", "--junit=alice.kel", "--help.kel", "--explain.kel", "-j1"})
    write(name, correct_text);
  // The first argument after the CASES file is a plain name and ends the options. Everything after
  // it is a source, so "-j1" is graded as a file and does not set the jobs.
  run_result r = kelrun({"--test", "p.cases", "alice.kel", "--junit=alice.kel", "--help.kel", "--explain.kel", "-j1"});
  EXPECT_EQ(r.out,
            "PASS alice.kel 1/1\nPASS --junit=alice.kel 1/1\nPASS --help.kel 1/1\nPASS --explain.kel 1/1\n"
            "PASS -j1 1/1\npassed: 5 of 5 sources, 5 of 5 cases\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  // Had "--junit=alice.kel" been taken as an option, the XML report would stand here in place of
  // the program.
  EXPECT_EQ(file_bytes(path("alice.kel")), correct_text);

  // The same name before the sources is an option, but it names a source.
  r = kelrun({"--test", "p.cases", "--junit=alice.kel", "alice.kel", "--help.kel"});
  // The clash is found before any grading, so not even the text report appears.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "kelrun: --junit alice.kel would overwrite alice.kel, which kelrun reads " + test_usage);
  EXPECT_EQ(r.status, 2);
  // The CASES file is protected in the same way as the sources, since kelrun reads it too.
  r = kelrun({"--test", "p.cases", "--junit", "p.cases", "alice.kel"});
  EXPECT_EQ(r.err, "kelrun: --junit p.cases would overwrite p.cases, which kelrun reads " + test_usage);
  EXPECT_EQ(file_bytes(path("alice.kel")), correct_text);
  EXPECT_EQ(file_bytes(path("p.cases")), "b=2 e=3 -> p=8\n");
}

// The map of a plain run, with its value after '=' or as the next
// argument, never over the source (through a link neither).
TEST_F(KelrunHostile, MapNeverOverwritesTheSource) {
  write("prog.kel", correct_text);
  // The link's target is relative and is resolved from the link's own folder, so it means the
  // prog.kel beside it.
  std::filesystem::create_symlink("prog.kel", path("link.json"));
  // Only the first list names its type: the loop deduces the element type from it, and the other
  // two lists are converted to that.
  for (std::vector<std::string> args : {std::vector<std::string>{"--map=prog.kel", "prog.kel"},
                                        {"--map", "prog.kel", "prog.kel"},
                                        {"--map", "link.json", "prog.kel"}}) {
    run_result r = kelrun(args);
    EXPECT_EQ(r.out, "");
    // The argument before the source holds the map's name. In "--map=prog.kel" the first 6
    // characters, "--map=", are cut off; after a separate "--map" it is taken whole. For the link
    // the message gives the name as typed, link.json, and then the source it leads to.
    EXPECT_EQ(r.err, "kelrun: --map " + args[args.size() - 2].substr(args[0] == "--map" ? 0 : 6) +
                         " would overwrite prog.kel, which kelrun reads " + usage)
        << args[0];
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(file_bytes(path("prog.kel")), correct_text);
  }
  // The counterpart to the refusals: with a name that is not the source's, the program runs and
  // the map is written.
  run_result r = kelrun({"--map", "out.json", "prog.kel", "b=2", "e=3"});
  EXPECT_EQ(r.out, "b = 2\ne = 3\np = 8\n");
  EXPECT_EQ(r.status, 0);
  // Only the first 37 characters are compared, up to the key "version", so the test does not
  // depend on the version's value.
  EXPECT_EQ(file_bytes(path("out.json")).substr(0, 37), "{\"format\":\"kel-description\",\"version\"");
}

// A name cannot start a line of its own in the text report, nor break
// the JUnit report's XML.
TEST_F(KelrunHostile, NamesAreEscapedInEveryReport) {
  write("p.cases", "b=2 e=3 -> p=8\n");
  // This program sets p to 0 and so fails its case. The next file's name tries to add a line
  // saying that it passed.
  write("alice.kel", "in/out b, e, p;\nbegin p := 0 end.\n");
  // The second name holds U+FFFF and U+FFFE, which XML 1.0 does not allow even as character
  // references, then the control character U+0085 and a tab.
  const std::string spoof = "mallory.kel\nPASS alice.kel", odd = "x\xEF\xBF\xBF\xEF\xBF\xBE\xC2\x85\t.kel";
  write(spoof, correct_text);
  write(odd, correct_text);
  run_result r = kelrun({"--test", "p.cases", "--junit", "report.xml", "alice.kel", spoof, odd});
  // The text report escapes control characters byte by byte, so the newline becomes \x0a and
  // U+0085 becomes \xc2\x85, but it leaves U+FFFF and U+FFFE as they are. Only the XML below has
  // to spell those two out.
  EXPECT_EQ(r.out,
            "FAIL alice.kel 0/1\n  line 1: b=2 e=3 -> p=8: got p=0\nPASS mallory.kel\\x0aPASS alice.kel 1/1\n"
            "PASS x\xEF\xBF\xBF\xEF\xBF\xBE\\xc2\\x85\\x09.kel 1/1\npassed: 2 of 3 sources, 2 of 3 cases\n");
  EXPECT_EQ(r.status, 1);
  std::string xml = file_bytes(path("report.xml"));
  EXPECT_NE(xml.find("<testsuite name=\"mallory.kel\\x0aPASS alice.kel\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<testsuite name=\"x\\uFFFF\\uFFFE\\xc2\\x85\\x09.kel\""), std::string::npos) << xml;
  // U+FFFE and U+FFFF both start with these two bytes in UTF-8, so one search rules out both.
  EXPECT_EQ(xml.find("\xEF\xBF"), std::string::npos);
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would fail the
  // comparison.
  for (char c : xml) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << int(c);
}

// A report that cannot be written whole leaves the old one as it was.
TEST_F(KelrunHostile, ReportIsReplacedWholeOrNotAtAll) {
  std::string cases;
  for (int i = 0; i < 2000; ++i) cases += "b=2 e=3 -> p=8\n";
  write("many.cases", cases);
  write("p.kel", correct_text);
  const std::string old_report = "<?xml version=\"1.0\"?>\n<testsuites name=\"last week\"/>\n";
  write("report.xml", old_report);
  // The limit is 65536 bytes, less than 33 for each of the 2000 cases, so the report breaks off
  // while it is being written. It holds for kelrun only: the files above were written by the test
  // itself.
  run_result r = kelrun({"--test", "many.cases", "--junit", "report.xml", "p.kel"}, {{RLIMIT_FSIZE, 64 << 10}});
  EXPECT_EQ(r.err, "kelrun: report.xml: File too large\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(file_bytes(path("report.xml")), old_report);
  // The three files are many.cases, p.kel and report.xml; a fourth would be a partly written
  // report.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 3) << "a temporary file was left";
  // The same run without the limit succeeds, which shows that the limit alone caused the failure
  // above.
  r = kelrun({"--test", "many.cases", "--junit", "report.xml", "p.kel"});
  EXPECT_EQ(r.status, 0);
  // The old report has no encoding in its first line, so these 38 characters can only come from
  // the new one.
  EXPECT_EQ(file_bytes(path("report.xml")).substr(0, 38), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

// More sources at once than descriptors allow: fewer at once, said, and
// every verdict right.
TEST_F(KelrunHostile, JobsWithinTheDescriptorLimit) {
  write("p.cases", "b=2 e=3 -> p=8\n");
  // More jobs are asked for than there are sources, 200 against 120, and the notice names the
  // number asked for.
  std::vector<std::string> args{"--test", "p.cases", "-j", "200"};
  for (int i = 0; i < 120; ++i) {
    write(std::to_string(i) + ".kel", correct_text);
    args.push_back(std::to_string(i) + ".kel");
  }
  // With 64 descriptors for the whole process, 120 sources cannot all be open at the same time, so
  // they have to be taken in turns.
  run_result r = kelrun(args, {{RLIMIT_NOFILE, 64}});
  // The first 71 characters end at "allows"; what the notice says after that is left open.
  EXPECT_EQ(r.err.substr(0, 71), "kelrun: 200 sources at once need more descriptors than the limit allows");
  EXPECT_EQ(r.out.substr(r.out.rfind("passed")), "passed: 120 of 120 sources, 120 of 120 cases\n");
  // Running fewer jobs than asked is only a notice and does not change the status.
  EXPECT_EQ(r.status, 0);
}

// A line of many pairs is read in time linear in them: 200,000 pairs
// take well under a second (the CPU limit ends a quadratic reading).
TEST_F(KelrunHostile, ManyPairsOnALine) {
  std::string line;
  // The names all differ, so a check for duplicates that compared every pair would need about 2 *
  // 10^10 comparisons for each line.
  for (int i = 0; i < 200000; ++i) line += "v" + std::to_string(i) + "=1 ";
  // The first line is well formed and has to be accepted in full. The second repeats v7 at its
  // very end, so the fault is found only after all 200,000 names before it were taken in.
  write("pairs.cases", line + "-> p=1\n" + line + "v7=2 -> p=1\n");
  write("p.kel", correct_text);
  run_result r = kelrun({"--test", "pairs.cases", "p.kel"}, {{RLIMIT_CPU, 5}});
  EXPECT_EQ(r.err, "kelrun: pairs.cases:2: v7 is given twice\n");
  EXPECT_EQ(r.status, 2);
}

// A cases file that never ends stops at its size limit; a bad first line
// from a pipe whose writer stays is reported at once.
TEST_F(KelrunHostile, CasesFileThatNeverEnds) {
  write("p.kel", correct_text);
  // 1 GiB of address space leaves ample room for the 64 MiB that are accepted, but reading without
  // end would soon run out of it.
  std::vector<resource_limit> limits{{RLIMIT_AS, 1ul << 30}};
#if defined(__SANITIZE_ADDRESS__)
  limits.clear();  // AddressSanitizer reserves more address space than that
#endif
  run_result r = kelrun({"--test", "/dev/zero", "p.kel"}, limits);
  EXPECT_EQ(r.err, "kelrun: /dev/zero: longer than 64 MiB: not a cases file\n");
  EXPECT_EQ(r.status, 2);
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  // On Linux, opening a FIFO for reading and writing returns at once; opening it for writing only
  // would wait for a reader, and kelrun has not started yet.
  int writer = open(path("fifo").c_str(), O_RDWR);  // held open: the file never ends
  ASSERT_GE(writer, 0);
  // The :: picks the system call, since the fixture's own write() hides it here. The five bytes
  // wait in the pipe until kelrun reads them.
  ASSERT_EQ(::write(writer, "oops\n", 5), 5);
  // A reader that waited for the end of the file before checking the first line would hang here,
  // because the writer is closed only after the run.
  r = kelrun({"--test", "fifo", "p.kel"});
  close(writer);
  EXPECT_EQ(r.err, "kelrun: fifo:1: no '->': a case is INPUTS -> EXPECTED\n");
  EXPECT_EQ(r.status, 2);
}

// What one submission may cost: a source too large is not compiled, a
// compile's first message is cut and said once.
TEST_F(KelrunHostile, LargeSubmissionsAreBounded) {
  write("p.cases", "b=2 e=3 -> p=8\nb=2 e=4 -> p=16\n");
  int fd = open(path("huge.kel").c_str(), O_WRONLY | O_CREAT, 0600);
  // 1 << 30 is the 1073741824 bytes that the report names. The size alone decides, and the CPU
  // limit below leaves little time for reading it all.
  ASSERT_EQ(ftruncate(fd, 1l << 30), 0);  // sparse: a gigabyte of NUL
  close(fd);
  // The undeclared name is 100,000 characters long, so a message that quotes it in full would
  // swamp the report.
  write("name.kel", "in/out b, e, p;\nbegin " + std::string(100000, 'x') + " := 1 end.\n");
  run_result r = kelrun({"--test", "p.cases", "huge.kel", "name.kel"}, {{RLIMIT_CPU, 5}});
  // These 112 characters end after the second FAIL line. The message that follows is only checked
  // for its length and its end.
  EXPECT_EQ(r.out.substr(0, 112),
            "FAIL huge.kel 0/2\n  cannot be read: 1073741824 bytes, more than a submission may have (4 MiB)\n"
            "FAIL name.kel 0/2\n");
  EXPECT_LT(r.out.size(), 600u) << r.out;
  // The summary follows directly after the cut message, so the second case did not add a line of
  // its own.
  EXPECT_NE(r.out.find(" more bytes]\npassed: 0 of 2 sources, 0 of 4 cases\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 1);
}

// A submission that takes more memory than its test may have fails its
// case; the next case runs.
TEST_F(KelrunHostile, MemoryOfASubmissionIsBounded) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a build with AddressSanitizer cannot limit memory (grading/memory_limit.h)";
#endif
  std::string vars;
  // Gives "v1, v2, ..., v62". With 62 variables in each call, the recursion fills 64 MiB sooner.
  for (int i = 1; i <= 62; ++i) vars += (i > 1 ? ", v" : "v") + std::to_string(i);
  write("deep.kel",
        "in/out b, e, p;\nproc r;\nvar " + vars + ";\nbegin if b > 0 then r() end;\nbegin r(); p := 1 end.\n");
  // The case that runs out of memory comes first, so the second can pass only if the run goes on.
  // Running out does not count as the expected runtime error, so the first case fails.
  write("p.cases", "b=1 -> runtime error\nb=0 -> p=1\n");
  run_result r = kelrun({"--test", "p.cases", "--max-memory", "64", "deep.kel"});
  EXPECT_EQ(r.out,
            "FAIL deep.kel 1/2\n  line 1: b=1 -> runtime error: ran out of memory: the limit is 64 MiB "
            "(--max-memory)\npassed: 0 of 1 source, 1 of 2 cases\n");
  EXPECT_EQ(r.status, 1);
}

// The pids of a process's children (/proc/PID/task/PID/children).
std::vector<pid_t> children_of(pid_t pid) {
  // Lists the children started by the main thread. If the process is gone, the file cannot be
  // opened and the list is empty.
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> kids;
  for (pid_t kid; in >> kid;) kids.push_back(kid);
  return kids;
}

// Ended, or a zombie that nobody reaps.
bool ended(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The second field is the program's name in parentheses and may itself hold a ')', so the last
  // one is searched for. In "123 (kelrun) Z 1" the state letter stands two characters after it.
  std::size_t paren = stat.rfind(')');
  return stat.empty() || (paren != std::string::npos && stat.substr(paren + 2, 1) == "Z");
}

// kelrun ended by a signal sent to it alone takes its children with it.
TEST_F(KelrunHostile, ChildrenEndWithKelrun) {
  write("spin.kel", "in/out a, b, g;\nbegin while 1 do a := a end.\n");
  // The program loops for ever, and the step limit is so high that it cannot end a case while the
  // test waits. Only a signal ends these children.
  write("long.cases", "max-steps 9000000000000\na=1 -> g=1\n");
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    std::string program = program_dir() + "/kelrun";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      if (chdir(dir_.c_str()) != 0) _exit(126);
      // An ignored signal stays ignored across exec. If the tests were started with SIGINT
      // ignored, kelrun would inherit that and the last round would prove nothing.
      signal(SIGINT, SIG_DFL);
      execl(program.c_str(), "kelrun", "--test", "long.cases", "-j", "2", "spin.kel", "spin.kel", nullptr);
      _exit(127);
    }
    std::vector<pid_t> kids;
    // Waits up to 5 seconds, 500 times 10 ms, until both sources have a process of their own.
    for (int i = 0; i < 500 && kids.size() < 2; ++i) {
      usleep(10000);
      kids = children_of(pid);
    }
    ASSERT_EQ(kids.size(), 2u) << "signal " << sig;
    usleep(50000);  // past the compile: the children are running the cases
    // The signal goes to this one process and not to its group, so the children can learn of it
    // only through kelrun's end.
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    // kelrun has to end by the signal itself, so that its caller sees a signal and not an exit
    // status.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    for (pid_t kid : kids) {
      // The children are kelrun's and not this process's, so they cannot be waited for with
      // waitpid; their state is polled instead.
      for (int i = 0; i < 500 && !ended(kid); ++i) usleep(10000);
      EXPECT_TRUE(ended(kid)) << "child " << kid << " outlived kelrun after signal " << sig;
      // A child left over would loop on after the test, so it is ended here once the failure has
      // been recorded.
      if (!ended(kid)) kill(kid, SIGKILL);
    }
  }
}

// Memory per case in tens of bytes: 200,000 cases are graded within an
// address space of 160 MiB (at a few kilobytes a case they took 660 MB).
TEST_F(KelrunHostile, ManyCasesInLittleMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
  std::string cases;
  for (int i = 0; i < 200000; ++i) cases += "b=2 e=3 -> p=8\n";
  write("many.cases", cases);
  write("p.kel", correct_text);
  // 160 MiB over 200,000 cases is about 838 bytes a case, and the program itself has to fit in
  // that too.
  run_result r = kelrun({"--test", "many.cases", "p.kel"}, {{RLIMIT_AS, 160ul << 20}});
  EXPECT_EQ(r.out, "PASS p.kel 200000/200000\npassed: 1 of 1 source, 200000 of 200000 cases\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// The processes kelrun and its children start for `args`, in `dir`: each
// fork counted by tracing them all. -1 when they cannot be traced.
int forks_of(const std::string& dir, const std::vector<std::string>& args) {
  std::string program = program_dir() + "/kelrun";
  // exec takes pointers to writable characters, so the arguments are copied. The pointers lead
  // into program and copies, which must not change before the exec.
  std::vector<char*> argv{program.data()};
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    if (chdir(dir.c_str()) != 0 || ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
    // Stops before the exec so that the parent can set its options first; a fork made before that
    // would go uncounted.
    raise(SIGSTOP);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // With these options a new child is traced from its start, so its own forks are counted as well.
  // EXITKILL ends them all if the test itself dies.
  long options = PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK | PTRACE_O_EXITKILL;
  // A child that could not change folder or be traced has exited instead of stopping, and is
  // reported as -1.
  if (!WIFSTOPPED(status) || ptrace(PTRACE_SETOPTIONS, pid, nullptr, options) != 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  int forks = 0;
  // Takes reports from any traced process until none is left, when waitpid returns -1. It would
  // also collect unrelated children of the test, so there must be none.
  for (pid_t p; (p = waitpid(-1, &status, __WALL)) > 0;) {
    if (!WIFSTOPPED(status)) continue;
    // For a ptrace event the kernel puts the event's number above the low 16 bits of the status;
    // an ordinary signal stop has 0 there.
    int event = status >> 16, sig = WSTOPSIG(status);
    if (event == PTRACE_EVENT_FORK || event == PTRACE_EVENT_VFORK) ++forks;
    // A fork's report, a new child's first stop and the exec's trap are
    // the tracer's; any other signal goes on to the process.
    if (event != 0 || sig == SIGSTOP || sig == SIGTRAP) sig = 0;
    // Every stop has to be answered, or the process would stay stopped and the loop would never
    // end.
    ptrace(PTRACE_CONT, p, nullptr, sig);
  }
  return forks;
}

// A source is compiled once, in the process that tests it: one process
// for each source, however its compile ends.
TEST_F(KelrunHostile, OneProcessForEachSource) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "LeakSanitizer does not run under a tracer";
#endif
  write("p.cases", "b=2 e=3 -> p=8\n");
  write("ok.kel", correct_text);
  write("bad.kel", "in/out b, e, p;\nbegin q := 1 end.\n");
  write("binary.kel", std::string("\x7f\x00\xff", 3));
  // missing.kel is deliberately not written and still gets a process. kelrun's own process was
  // started before the tracing began, so four sources make exactly four forks.
  int forks = forks_of(dir_, {"--test", "p.cases", "-j2", "ok.kel", "bad.kel", "binary.kel", "missing.kel"});
  if (forks < 0) GTEST_SKIP() << "processes cannot be traced here";
  EXPECT_EQ(forks, 4);
}

// A large source whose description takes more memory than its test may
// have is still graded by the compiler's messages.
TEST_F(KelrunHostile, LargeSourceWithAnErrorIsGradedByItsMessages) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a build with AddressSanitizer cannot limit memory (grading/memory_limit.h)";
#endif
  // A tree of if statements, 2^17 assignments (about 4 MB), without its
  // last "end.".
  std::string tree = "a := a + b";
  // Each round doubles the text and adds 20 characters, so 10 characters grow to 30 * 2^17 - 20 =
  // 3,932,140, just under the 4 MiB a submission may have. The lines go from n to 2n + 2, which
  // makes 393,214.
  for (int depth = 0; depth < 17; ++depth) tree = "if a < b then\n" + tree + "\nelse\n" + tree;
  write("tree.kel", "in/out a, b, p;\nbegin\n" + tree + "\n");
  write("p.cases", "a=1 b=2 -> p=0\n");
  run_result r = kelrun({"--test", "p.cases", "--max-memory", "64", "--json", "tree.kel"});
  const std::string message = "SYNTACTIC ERROR (Line 393217): syntax error, unexpected $end, expecting END";
  // The diagnostics hold all of the compiler's output, while the case's own message quotes only
  // its first line.
  EXPECT_EQ(r.out, "{\"source\":\"tree.kel\",\"compile\":\"errors\",\"diagnostics\":\"" + message +
                       "\\n 1 syntactic errors occured\\n\",\"passed\":0,\"cases\":[{\"line\":1,\"case\":\"a=1 b=2 -> "
                       "p=0\",\"inputs\":{\"a\":1,\"b\":2},\"expected\":{\"outcome\":\"halted\",\"values\":{\"p\":0}},"
                       "\"got\":{\"outcome\":\"not run\",\"message\":\"did not compile: " +
                       message + "\"},\"steps\":0,\"passed\":false}]}\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
}

// Whether `pid` catches `signal` now (/proc/PID/status, SigCgt).
bool catches(pid_t pid, int signal) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  // The mask is hexadecimal and signal n is bit n - 1: SIGALRM, 14 on Linux, is bit 13, or 0x2000.
  // stoull skips the tab after the colon.
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
  // Reached when the process is gone and its status can no longer be read.
  return false;
}

// Runs kelrun on `args` and sends `signal` to the test's child while it
// compiles (while it catches SIGALRM, its compile's time limit), as the
// time limit or a fault in the compiler would end the compile.
run_result signalled_in_the_compile(const std::string& dir, const std::vector<std::string>& args, int signal) {
  std::string program = program_dir() + "/kelrun", out = dir + "/out";
  std::vector<std::string> copies = args;
  std::vector<char*> argv{program.data()};
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // Emptied at each start, because one test makes several runs that write to the same file.
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  bool sent = false;
  // Polls without a pause, since the compile may last only a moment, and gives up when kelrun has
  // ended.
  for (int i = 0; i < 200000 && !sent && !ended(pid); ++i) {
    std::vector<pid_t> kids = children_of(pid);
    if (kids.empty()) continue;
    // Stopped first, so that the child does not leave the compile between the look at its handlers
    // and the signal. A signal sent meanwhile stays pending until SIGCONT.
    kill(kids[0], SIGSTOP);
    sent = catches(kids[0], SIGALRM) && kill(kids[0], signal) == 0;
    // Sent whether or not the signal was, since a child left stopped would keep kelrun waiting.
    kill(kids[0], SIGCONT);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run_result r;
  // When no compile was met, this text replaces the report, so the comparison fails with the
  // reason and not with an ordinary verdict.
  r.out = sent ? file_bytes(out) : "the compile was not caught";
  // An end by a signal becomes 128 plus its number, as in a shell, so it cannot pass for the
  // status 1 of a failed grading.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// A compile that reaches its time limit, or that a fault ends, is graded
// as when the compile had a process of its own, with the messages so far.
TEST_F(KelrunHostile, CompileEndedByItsTimeLimitOrAFault) {
  std::string tree = "a := a + b";
  for (int depth = 0; depth < 17; ++depth) tree = "if a < b then\n" + tree + "\nelse\n" + tree;
  write("tree.kel", "in/out a, b, p;\nbegin\nq := 1;\n" + tree + "\nend.\n");
  write("p.cases", "a=1 b=2 -> p=0\n");
  const std::string failed = "FAIL tree.kel 0/1\n  ", passed = "\npassed: 0 of 1 source, 0 of 1 case\n";
  // The signal stands in for the timer, so the report speaks of 10 seconds without the test having
  // to wait for them.
  run_result r = signalled_in_the_compile(dir_, {"--test", "p.cases", "tree.kel"}, SIGALRM);
  EXPECT_EQ(r.out, failed + "did not compile: kelc took longer than 10 seconds" + passed);
  EXPECT_EQ(r.status, 1);
  // Signal 11 is SIGSEGV. Unlike the time limit, this end is not reported as "did not compile".
  r = signalled_in_the_compile(dir_, {"--test", "p.cases", "tree.kel"}, SIGSEGV);
  EXPECT_EQ(r.out, failed + "kelc was ended by signal 11" + passed);
  EXPECT_EQ(r.status, 1);
  r = signalled_in_the_compile(dir_, {"--test", "p.cases", "--json", "tree.kel"}, SIGALRM);
  const std::string start = "{\"source\":\"tree.kel\",\"compile\":\"errors\",\"diagnostics\":\"";
  EXPECT_EQ(r.out.substr(0, start.size()), start);
  // Takes the text between the opening of the diagnostics and the key "passed", by subtracting the
  // length of what stands before it.
  std::string messages = r.out.substr(start.size(), r.out.find("\",\"passed\"") - start.size());
  // How far the compile had come when the signal arrived varies from run to run, so the message
  // about q may or may not be there yet. Anything else, such as half a message, is a failure.
  EXPECT_TRUE(messages.empty() || messages == "ERROR (line 3): q is not declared\\n") << messages;
  EXPECT_NE(r.out.find("\"message\":\"did not compile: kelc took longer than 10 seconds\"}"), std::string::npos)
      << r.out;
}
