// kelcheck's command line: usage errors end with status 2 and the usage;
// names that look like options are files once the options end; no report
// is written over a file kelcheck reads, and --save wants a new folder.
#include <gtest/gtest.h>

#include "tests/kelcheck/kelcheck_run.h"

namespace {

// Bare names in args, such as mine.kel or ./plain, are expected to be found in dir, so each test
// puts its files there first.
run_result kelcheck(const std::vector<std::string>& args, const std::string& dir) {
  return run_program(kelcheck_request(args, dir), {}, 60);
}

// Compared character for character, after the message of a usage error and alone for --help, so a
// change to kelcheck's usage text has to be made here as well.
const char usage[] =
    "usage: kelcheck [--as kelc|kelc-proc|kelc-basic] [-n COUNT] [--seed S] [-j JOBS] [--timeout SEC]\n"
    "                [--strict] [--save DIR] [--json FILE] [--junit FILE] [--gradescope FILE] [--no-shrink]\n"
    "                [--visibility WHEN] [SOURCE.kel | FOLDER]... -- COMMAND [ARG...]\n"
    "       kelcheck [options] --class FOLDER [SOURCE.kel | FOLDER]...\n";

struct usage_case {
  std::vector<std::string> args;
  // Only the text between "kelcheck: " and the line feed; the loop adds both, and the usage behind
  // them.
  const char* message;
};

TEST(kelcheck_command_line, usage_errors) {
  test_folder folder;
  // Where a command isn't itself the subject, the case ends in "-- true", so that a missing
  // COMMAND can't be the error reported instead. The numbers sit just outside their ranges:
  // 1000001 for -n, 0 for -j and --timeout.
  std::vector<usage_case> cases = {
      {{}, "no COMMAND to check: give it after --"},
      {{"-n", "5"}, "no COMMAND to check: give it after --"},
      {{"--bogus", "--", "true"}, "unknown option --bogus"},
      {{"--as", "kelx", "--", "true"}, "--as: no compiler is named so (kelc, kelc-proc or kelc-basic)"},
      {{"-n", "ten", "--", "true"}, "-n: COUNT is a number up to 1000000"},
      {{"-n", "1000001", "--", "true"}, "-n: COUNT is a number up to 1000000"},
      {{"-j", "0", "--", "true"}, "-j: JOBS is a number from 1 to 256"},
      {{"--timeout", "0", "--", "true"}, "--timeout: SEC is a number from 1 to 3600"},
      {{"--timeout"}, "--timeout needs a value"},
      {{"--strict=yes", "--", "true"}, "--strict takes no value"},
      {{"--visibility", "sometimes", "--", "true"},
       "--visibility: WHEN is visible, hidden, after_due_date or after_published"},
      {{"--class", ".", "--", "true"}, "--class checks the compilers in its folder: give no COMMAND"},
  };
  for (const usage_case& c : cases) {
    run_result r = kelcheck(c.args, folder.path());
    EXPECT_EQ(r.status, 2) << c.message;
    // After an error the usage belongs on standard error; only --help puts it on standard output.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("kelcheck: ") + c.message + "\n" + usage);
  }
}

TEST(kelcheck_command_line, set_up_errors) {
  test_folder folder;
  // Unlike the scripts of other tests it gets no chmod, so the file is found but can't be started:
  // the message must differ from that for a command that doesn't exist.
  write_file(folder.file("plain"), "not a program");
  struct set_up_case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--", "no-such-command-anywhere"}, "cannot start no-such-command-anywhere: no such command"},
      {{"--", "./plain"}, "cannot start ./plain: Permission denied"},
      {{"missing.kel", "--", "true"}, "cannot read missing.kel"},
  };
  for (const set_up_case& c : cases) {
    run_result r = kelcheck(c.args, folder.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // The whole text is compared, so a usage message behind a set-up error would fail here, though
    // the status is 2 as for usage errors.
    EXPECT_EQ(r.err, "kelcheck: " + c.message + "\n");
  }
}

// A report named like a source, or like the command, is refused and the
// file is left as it was; so is a report named twice.
TEST(kelcheck_command_line, no_report_over_a_file_it_reads) {
  test_folder folder;
  std::string source = "in/out x;\nx := 1.\n";
  write_file(folder.file("mine.kel"), source);
  write_file(folder.file("other"), "kept");
  // The same file is reached by its own name, as ./mine.kel and through the folder ".", so
  // comparing the arguments as spelled would not be enough. The message still repeats the name as
  // it was given. For --save, "." fails because the folder already holds the two files.
  struct refused_case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--json", "mine.kel", "mine.kel", "--", built("kelc")}, "--json mine.kel is a file kelcheck reads"},
      {{"--junit", "./mine.kel", "mine.kel", "--", built("kelc")}, "--junit ./mine.kel is a file kelcheck reads"},
      {{"--gradescope", "mine.kel", ".", "--", built("kelc")}, "--gradescope mine.kel is a file kelcheck reads"},
      {{"--json", built("kelc"), "--", built("kelc")}, "--json " + built("kelc") + " is a file kelcheck reads"},
      {{"--json", "other", "--junit", "other", "--", built("kelc")}, "--json and --junit name the same file"},
      {{"--save", "mine.kel", "--", built("kelc")}, "--save mine.kel is not a new or empty folder"},
      {{"--save", ".", "--", built("kelc")}, "--save . is not a new or empty folder"},
  };
  for (const refused_case& c : cases) {
    run_result r = kelcheck(c.args, folder.path());
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, "kelcheck: " + c.message + "\n");
    // The files are written once, before the loop, and looked at after each case, so the first
    // failure shows which case changed them.
    EXPECT_EQ(read_file(folder.file("mine.kel")), source);
    EXPECT_EQ(read_file(folder.file("other")), "kept");
  }
}

// Once the options end, a name that looks like one is a source: this
// one is read and checked, and no report is written.
TEST(kelcheck_command_line, a_source_named_like_an_option) {
  test_folder folder;
  write_file(folder.file("mine.kel"), "in/out x;\nx := 1.\n");
  write_file(folder.file("--junit=x.kel"), "in/out x;\nx := 1.\n");
  // mine.kel comes first because it ends the options. With -n 0 nothing is generated: two sources
  // and the driver's four cases make the 6 programs. Taken as an option, the second name would
  // leave only 5.
  run_result r = kelcheck({"-n", "0", "mine.kel", "--junit=x.kel", "--", built("kelc")}, folder.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("6 programs: 6 the same"), std::string::npos) << r.out;
  // x.kel is where the report would go if the name were read as --junit with a value; the test
  // itself never writes it.
  EXPECT_EQ(read_file(folder.file("x.kel")), "");
}

TEST(kelcheck_command_line, help_and_version) {
  test_folder folder;
  run_result help = kelcheck({"--help"}, folder.path());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, usage);
  run_result version = kelcheck({"--version"}, folder.path());
  EXPECT_EQ(version.status, 0);
  // KELC_VERSION has to be a string literal, since it is joined to its neighbours at compile time.
  EXPECT_EQ(version.out, "kelcheck " KELC_VERSION "\n");
}

}  // namespace

namespace {

// A report replaces its file whole: nothing of a longer old one is left.
TEST(kelcheck_command_line, a_report_replaces_its_file_whole) {
  test_folder folder;
  std::string report = folder.file("old.json");
  // 1 << 20 is 1048576 bytes, far more than a report on a few programs; any x left behind the new
  // text makes the parse below throw.
  write_file(report, std::string(1 << 20, 'x'));
  run_result r = run_program(
      kelcheck_request({"-n", "3", "--json", report, "--gradescope", folder.file("results.json"), "--", built("kelc")},
                       folder.path()),
      {}, 60);
  // Stops here on failure, as the old x's might still be in the file and would not parse.
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json parsed = nlohmann::json::parse(read_file(report));
  // 3 generated programs and the driver's 4 cases; with no difference found, the score below is
  // the same 7.
  EXPECT_EQ(parsed["programs"], 7);
  EXPECT_EQ(nlohmann::json::parse(read_file(folder.file("results.json")))["score"], 7);
}

}  // namespace
