// kelrun in source terms: each runtime error and the step limit reported at
// the token it happened on, with the calls and frames active; the trace
// and the listing of programs that use every construct, as golden files.
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/file_case.h"
#include "tests/e2e/run.h"
#include "tests/file_bytes.h"

namespace {

const std::string constructs = fixture("kelrun-constructs.kel");

// A procedure that calls itself while n > 0, with a variable per frame.
const std::string down =
    "in/out n;\nproc down;\n  var k;\n  begin\n    k := n;\n    n := n - 1;\n    if n > 0 then down()\n  end;\n"
    "down().\n";

std::string calls_of_down(int recursive) {
  std::string text = "active calls, innermost first:\n";
  for (int i = 0; i < recursive; ++i) text += "  down, called at FILE:7:19\n";
  return text;
}

std::vector<file_case> runtime_errors() {
  return {
      {"add_overflows",
       "kelrun",
       "in/out x;\nvar y;\nbegin\n  y := 1;\n  x := x + y\nend.\n",
       {"FILE", "x=9223372036854775807"},
       "partial results, stopped by a runtime error:\nx = 9223372036854775807\n",
       "FILE:5:10: runtime error: ADD overflows: 9223372036854775807 + 1\n"
       "    5 |   x := x + y\n"
       "      |          ^\n"
       "frames, innermost first:\n"
       "  main block: y = 1\n"
       "  in/out: x = 9223372036854775807\n",
       1},
      {"sub_overflows",
       "kelrun",
       "in/out x;\nx := x - 1.\n",
       {"FILE", "x=-9223372036854775808"},
       "partial results, stopped by a runtime error:\nx = -9223372036854775808\n",
       "FILE:2:8: runtime error: SUB overflows: -9223372036854775808 - 1\n"
       "    2 | x := x - 1.\n"
       "      |        ^\n"
       "frames, innermost first:\n"
       "  main block: (no variables)\n"
       "  in/out: x = -9223372036854775808\n",
       1},
      {"mult_overflows_in_a_procedure",
       "kelrun",
       "in/out x;\nproc square;\n  var t;\n  begin\n    t := x;\n    x := t * t\n  end;\nsquare().\n",
       {"FILE", "x=4294967296"},
       "partial results, stopped by a runtime error:\nx = 4294967296\n",
       "FILE:6:12: runtime error: MULT overflows: 4294967296 * 4294967296\n"
       "    6 |     x := t * t\n"
       "      |            ^\n"
       "active calls, innermost first:\n"
       "  square, called at FILE:8:1\n"
       "frames, innermost first:\n"
       "  square: t = 4294967296\n"
       "  main block: (no variables)\n"
       "  in/out: x = 4294967296\n",
       1},
      {"division_by_zero",
       "kelrun",
       "in/out x, y;\nx := x / y.\n",
       {"FILE", "x=1"},
       "partial results, stopped by a runtime error:\nx = 1\ny = 0\n",
       "FILE:2:8: runtime error: division by zero: 1 / 0\n"
       "    2 | x := x / y.\n"
       "      |        ^\n"
       "frames, innermost first:\n"
       "  main block: (no variables)\n"
       "  in/out: x = 1, y = 0\n",
       1},
      {"div_overflows",
       "kelrun",
       "in/out x;\nx := x / (0 - 1).\n",
       {"FILE", "x=-9223372036854775808"},
       "partial results, stopped by a runtime error:\nx = -9223372036854775808\n",
       "FILE:2:8: runtime error: DIV overflows: -9223372036854775808 / -1\n"
       "    2 | x := x / (0 - 1).\n"
       "      |        ^\n"
       "frames, innermost first:\n"
       "  main block: (no variables)\n"
       "  in/out: x = -9223372036854775808\n",
       1},
      {"too_many_calls_at_the_call",
       "kelrun",
       down,
       {"--max-depth=5", "FILE", "n=10"},
       "partial results, stopped by a runtime error:\nn = 6\n",
       "FILE:7:19: runtime error: more than 5 calls active at once\n"
       "    7 |     if n > 0 then down()\n"
       "      |                   ^~~~\n" +
           calls_of_down(3) +
           "  down, called at FILE:9:1\n"
           "frames, innermost first:\n"
           "  down: k = 7\n"
           "  down: k = 8\n"
           "  down: k = 9\n"
           "  down: k = 10\n"
           "  main block: (no variables)\n"
           "  in/out: n = 6\n",
       1},
      {"long_chains_leave_out_their_middle",
       "kelrun",
       down,
       {"--max-depth=20", "FILE", "n=100"},
       "partial results, stopped by a runtime error:\nn = 81\n",
       "FILE:7:19: runtime error: more than 20 calls active at once\n"
       "    7 |     if n > 0 then down()\n"
       "      |                   ^~~~\n" +
           calls_of_down(10) +
           "  ... 7 more\n"
           "  down, called at FILE:7:19\n"
           "  down, called at FILE:9:1\n"
           "frames, innermost first:\n"
           "  down: k = 82\n  down: k = 83\n  down: k = 84\n  down: k = 85\n  down: k = 86\n"
           "  down: k = 87\n  down: k = 88\n  down: k = 89\n  down: k = 90\n  down: k = 91\n"
           "  ... 9 more\n"
           "  main block: (no variables)\n"
           "  in/out: n = 81\n",
       1},
      // kelc-proc's one table lets r read p's third variable, which r's
      // frame does not have.
      {"variable_outside_its_frame",
       "kelrun",
       "in/out x;\nproc p;\n  var a, b, c;\n  c := 1;\nproc r;\n  var d;\n  x := c;\nr().\n",
       {"--proc", "FILE"},
       "partial results, stopped by a runtime error:\nx = 0\n",
       "FILE:7:8: runtime error: variable 3 is outside its frame of 1 variable\n"
       "    7 |   x := c;\n"
       "      |        ^\n"
       "active calls, innermost first:\n"
       "  r, called at FILE:8:1\n"
       "frames, innermost first:\n"
       "  r: d = 0\n"
       "  main block: (no variables)\n"
       "  in/out: x = 0\n",
       1},
      // No header: the main block's frame is the outermost shown. The
      // caret keeps the line's tab.
      {"basic_program",
       "kelrun",
       "var a, b;\nbegin\n\ta := 1;\n\tb := a / (a - 1)\nend.\n",
       {"--basic", "FILE"},
       "partial results, stopped by a runtime error:\na = 1\nb = 0\n",
       "FILE:4:9: runtime error: division by zero: 1 / 0\n"
       "    4 | \tb := a / (a - 1)\n"
       "      | \t       ^\n"
       "frames, innermost first:\n"
       "  main block: a = 1, b = 0\n",
       1},
      // The step limit names the instruction that was next: here a
      // procedure's RET, at the ';' that ends the procedure.
      {"step_limit_at_a_return",
       "kelrun",
       constructs,
       {"--max-steps", "19", "FILE", "n=2"},
       "partial results, stopped by the step limit:\nn = 2\nresult = 0\n",
       "FILE:7:30: stopped: step limit of 19 reached (--max-steps)\n"
       "    7 |   result := result + i * step;\n"
       "      |                              ^\n"
       "active calls, innermost first:\n"
       "  add, called at FILE:12:25\n"
       "frames, innermost first:\n"
       "  add: (no variables)\n"
       "  main block: i = 0\n"
       "  in/out: n = 2, result = 0\n",
       3},
      // The frame's own lines have no place in the source.
      {"step_limit_in_the_frame",
       "kelrun",
       constructs,
       {"--max-steps", "0", "FILE", "n=2"},
       "partial results, stopped by the step limit:\nn = 2\nresult = 0\n",
       "FILE: stopped: step limit of 0 reached (--max-steps)\n"
       "frames, innermost first:\n"
       "  in/out: n = 2, result = 0\n",
       3},
  };
}

// The golden files: the trace of a run through every construct, and the
// listings of that program and of examples/gcd.kel.
std::vector<file_case> goldens() {
  return {
      {"trace",
       "kelrun",
       constructs,
       {"--trace", "FILE", "n=2"},
       "n = 2\nresult = -1\n",
       fixture("kelrun-constructs.trace"),
       0},
      {"listing", "kelrun", constructs, {"--listing", "FILE"}, fixture("kelrun-constructs.listing"), "", 0},
      {"listing_of_gcd",
       "kelrun",
       file_bytes(KELC_EXAMPLES_DIR "/gcd.kel"),
       {"--listing", "FILE"},
       fixture("kelrun-gcd.listing"),
       "",
       0},
      // A program with errors is listed as far as it compiled.
      {"listing_with_errors",
       "kelrun",
       "in/out x;\nx := y + 1.\n",
       {"--listing", "FILE"},
       "\tCALL aGamma 1 0\n\tJMP 0\naGamma:\n    2 | x := y + 1.\n\tLIT 1\n\tADD\n\tSTO 1 1\n\tRET\n",
       "ERROR (line 2): y is not declared\n",
       1},
      {"listing_takes_no_settings",
       "kelrun",
       constructs,
       {"--listing", "FILE", "n=1"},
       "",
       "kelrun: --listing runs nothing: it takes no NAME=VALUE (usage: kelrun [--proc | --basic] [--trace] "
       "[--max-steps N] [--max-depth N] [--map=FILE] [--listing] [--no-warn] SOURCE [NAME=VALUE ...])\n",
       2},
  };
}

FILE_CASES(KelrunRuntimeErrors, runtime_errors());
FILE_CASES(KelrunGoldens, goldens());

std::vector<file_case> map_failures() {
  return {
      {"map_needs_a_file",
       "kelrun",
       constructs,
       {"--map"},
       "",
       "kelrun: --map needs a file (usage: kelrun [--proc | --basic] [--trace] [--max-steps N] "
       "[--max-depth N] [--map=FILE] [--listing] [--no-warn] SOURCE [NAME=VALUE ...])\n",
       2},
      {"map_cannot_be_written",
       "kelrun",
       constructs,
       {"--map=/nonexistent/map.json", "FILE"},
       "",
       "kelrun: /nonexistent/map.json: No such file or directory\n",
       2},
  };
}

FILE_CASES(KelrunMapFailures, map_failures());

// The grouping trap: a warning for each expression that means something
// other than ordinary arithmetic, before the run, with no change of status;
// --no-warn leaves it out. A learner's integer square root: (s + 1) *
// (s + 1) <= x compares first, so s counts up to x.
const std::string isqrt =
    "in/out x, s;\nbegin\n  s := 0;\n  while (s + 1) * (s + 1) <= x do s := s + 1;\n  x := x - s - 1\nend.\n";

std::vector<file_case> grouping_warnings() {
  return {
      {"warns_before_the_run",
       "kelrun",
       isqrt,
       {"FILE", "x=10"},
       "x = 1\ns = 10\n",
       "FILE:4:9: warning: '(s + 1) * (s + 1) <= x' groups as '(s + 1) * ((s + 1) <= x)', not as "
       "'((s + 1) * (s + 1)) <= x'\n"
       "FILE:5:8: warning: 'x - s - 1' groups as 'x - (s - 1)', not as '(x - s) - 1'\n",
       0},
      {"no_warn", "kelrun", isqrt, {"--no-warn", "FILE", "x=10"}, "x = 1\ns = 10\n", "", 0},
      // A comment in an expression may hold any byte: UTF-8 is kept, any
      // other byte escaped, in each warning of many.
      {"bytes_of_comments_escaped",
       "kelrun",
       "in/out x, s;\nbegin\n  s := x - /* \xff \xc3\xa9 */ s - 1;\n  x := x - s - /* \xc3*/ 1\nend.\n",
       {"FILE", "x=3"},
       "x = 0\ns = 4\n",
       "FILE:3:8: warning: 'x - /* \\xff \xc3\xa9 */ s - 1' groups as 'x - (s - 1)', not as '(x - s) - 1'\n"
       "FILE:4:8: warning: 'x - s - /* \\xc3*/ 1' groups as 'x - (s - 1)', not as '(x - s) - 1'\n",
       0},
      // Blanks of any kind are one space; DEL is escaped.
      {"blanks_and_del_in_comments",
       "kelrun",
       "in/out x, s;\nbegin\n  s := x -\t/*\v*/ s - 1;\n  x := x - s - /* \x7f */ 1\nend.\n",
       {"FILE", "x=3"},
       "x = 0\ns = 4\n",
       "FILE:3:8: warning: 'x - /* */ s - 1' groups as 'x - (s - 1)', not as '(x - s) - 1'\n"
       "FILE:4:8: warning: 'x - s - /* \\x7f */ 1' groups as 'x - (s - 1)', not as '(x - s) - 1'\n",
       0},
      {"not_when_not_compiled",
       "kelrun",
       "in/out x;\nx := x - x - y.\n",
       {"FILE"},
       "",
       "ERROR (line 2): y is not declared\nkelrun: FILE: not run: kelc reported errors\n",
       4},
  };
}

FILE_CASES(KelrunGroupingWarnings, grouping_warnings());

// --map=FILE writes the description as one line of JSON, the same content
// as the golden file (which is indented to be read), and the run goes on.
TEST(KelrunMap, WritesTheDescription) {
  temp_file source(fixture("kelrun-map.kel"));
  std::string map = source.path() + ".json";
  run_request request;
  request.program = "kelrun";
  request.args = {"--map=" + map, source.path(), "n=1"};
  run_result r = run_program(request);
  EXPECT_EQ(r.out, "n = 1\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  std::string written = file_bytes(map.c_str());
  unlink(map.c_str());
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.find('\n'), written.size() - 1);
  EXPECT_EQ(nlohmann::json::parse(written), nlohmann::json::parse(fixture("kelrun-map.json")));
}

// The map names each diagnostic's kind and line; kept for the map, they
// give the same hint as when they are passed on as they come.
TEST(KelrunMap, NamesEachDiagnosticsKindAndLine) {
  temp_file source("// no header\nconst c = 1;\nbegin end.\n");
  std::string map = source.path() + ".json";
  run_request request;
  request.program = "kelrun";
  request.args = {"--map=" + map, source.path()};
  run_result r = run_program(request);
  EXPECT_EQ(r.err,
            "SYNTACTIC ERROR (Line 2): syntax error, unexpected CONST, expecting INOUT\n 1 syntactic errors occured\n" +
                source.path() +
                ":2:1: note: at the start of the program, where its in/out header goes: one of these may come next: "
                "'in/out'\n"
                "kelrun: hint: a program without an in/out header is run with --basic\n"
                "kelrun: " +
                source.path() + ": not run: kelc ended with status 1\n");
  EXPECT_EQ(r.status, 4);
  std::string written = file_bytes(map.c_str());
  unlink(map.c_str());
  ASSERT_FALSE(written.empty());
  nlohmann::json diagnostics = nlohmann::json::parse(written)["diagnostics"];
  EXPECT_EQ(diagnostics, nlohmann::json::parse(R"([
    {"text": "SYNTACTIC ERROR (Line 2): syntax error, unexpected CONST, expecting INOUT\n",
     "token": [2, 1, 2, 6, 13, 18], "kind": "syntax_error", "line": 2},
    {"text": " 1 syntactic errors occured\n", "token": null, "kind": "syntax_error_count", "line": null}])"));
}

}  // namespace
