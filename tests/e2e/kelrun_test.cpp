// kelrun end to end: results, settings, the compile's messages and
// statuses passed on with a hint where one fits, programs that compile but
// cannot run, limits and the results at the stop, options anywhere, and
// the source from standard input. --test is in kelrun_grading_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/file_case.h"
#include "tests/e2e/run.h"

namespace {

// Runs kelrun on small source programs and compares its standard output, standard error and exit
// status with the expected text. Most checks are table rows: four functions each build a vector of
// file_case, and the FILE_CASES lines further down turn each table into a suite. A row gives, in
// order, its name, the program to run, the source, the arguments, the expected output, the
// expected error text and the status. Programs and messages that several rows need are constants
// here, so a change to one can move the line and column numbers those rows expect. The standard
// input test builds its run_request by hand, since it sends the source as input.
const std::string usage =
    "(usage: kelrun [--proc | --basic] [--trace] [--max-steps N] [--max-depth N] [--map=FILE] [--listing] [--no-warn] "
    "SOURCE [NAME=VALUE ...])\n";
// The row step_limit quotes this line whole and expects column 82, where the second 'total' of
// 'total := total + i' starts, so a character added before that point moves both the column and
// the caret. The program adds 1 to n into total: n=4 gives 1 + 2 + 3 + 4 = 10, while n=0 or n=-3
// fails the test 1 <= n at once and leaves total at 0.
const std::string sum =
    "in/out n, total; var i; begin i := 1; total := 0; while i <= n do begin total := total + i; i := i + 1 end end.";
// It has no in/out header, so it needs --basic: two * 3 gives a = 6, and a + 1 gives b = 7.
// Without the option kelc refuses it at 'const' and the hint names --basic. The row
// basic_has_no_header tries a=1 and is refused although a is declared, because NAME=VALUE sets
// header variables only.
const std::string basic = "const two = 2; var a, b; begin a := two * 3; b := a + 1 end.";
// The count that follows a syntax error's message. The leading space and the spelling are part of
// the expected text, so rows join it directly after the message's line feed and go on with the
// notes or hints.
const std::string syntax_error = " 1 syntactic errors occured\n";

// q is nested in p and in r: kelc accepts it, and writes the label q twice.
const std::string twice_q =
    "in/out x;\nproc p;\n  proc q;\n    x := 1;\n  q();\nproc r;\n  proc q;\n    x := 2;\n  q();\nbegin\n  p();\n  "
    "r()\nend.\n";
// q is called from outside p: kelc refuses it, kelc-proc writes no level.
const std::string outside = "in/out x;\nproc p;\n  proc q;\n    x := 1;\n  q();\nbegin\n  p();\n  q()\nend.\n";

// Writes the repeated lines of depth_limit. With --max-depth=10 the active calls are the main
// block, p called at 1:24, and eight calls of p from itself at 1:19. That makes 8 equal call
// lines, but 9 equal frames of p, followed by the main block's frame. The in/out frame is listed
// as well but counts as no call. A count of 0 or less gives an empty string.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// All of these programs compile; the last two still end with status 4, because the compiled output
// is refused before its first step. FILE stands for the source in arguments and messages alike,
// and a row with an empty argument list still has its source run, which is how
// unset_names_start_at_0 gets its two zeros. The results list the header's variables in header
// order, or the main block's with --basic.
std::vector<file_case> results() {
  return {
      {"header_in_order", "kelrun", sum, {"FILE", "n=4"}, "n = 4\ntotal = 10\n", "", 0},
      {"unset_names_start_at_0", "kelrun", sum, {}, "n = 0\ntotal = 0\n", "", 0},
      {"negative_value", "kelrun", sum, {"FILE", "n=-3"}, "n = -3\ntotal = 0\n", "", 0},
      {"basic_shows_the_main_block", "kelrun", basic, {"--basic", "FILE"}, "a = 6\nb = 7\n", "", 0},
      {"basic_twice", "kelrun", basic, {"--basic", "--basic", "FILE"}, "a = 6\nb = 7\n", "", 0},
      {"options_before_the_source",
       "kelrun",
       sum,
       {"--max-steps", "1000", "FILE", "n=4"},
       "n = 4\ntotal = 10\n",
       "",
       0},
      {"options_end_at_double_dash",
       "kelrun",
       sum,
       {"--max-steps=1000", "--", "FILE", "n=4"},
       "n = 4\ntotal = 10\n",
       "",
       0},
      {"proc",
       "kelrun",
       outside,
       {"--proc", "FILE", "x=5"},
       "",
       "kelrun: FILE: not run: kelc-proc's output cannot run: line 12: CALL has no level difference: the name is used "
       "outside the procedure that declares it (as kelc-proc allows), where no frame holds it\n",
       4},
      {"label_twice",
       "kelrun",
       twice_q,
       {},
       "",
       "kelrun: FILE: not run: kelc's output cannot run: line 10: label 'q' is defined twice (first on line 3)\n",
       4},
  };
}

// The status tells the failures apart: 4 when the compile reports errors and nothing runs, 2 when
// the source cannot be read or an argument is refused, 1 for a runtime error or the depth limit, 3
// for the step limit. With 1 and 3 the values so far go to standard output under a line naming the
// reason, while the place and the frames go to standard error. With 2 and 4 standard output stays
// empty. The last two rows, version and trace, succeed with 0.
std::vector<file_case> failures() {
  // In step_limit, 5 steps come before the loop (the CALL and two assignments of 2 each). A turn
  // takes 13: 4 for the test, 4 for each assignment, 1 for the jump back. As 5 + 7 * 13 + 4 = 100,
  // seven turns are complete, i is 8, total is 1 + ... + 7 = 28, and the next instruction loads
  // total at column 82. In the --basic row 3 + 4 * 11 + 3 = 50: four turns give i = 5 and s = 10,
  // and the stop falls on the load of i at column 51.
  return {
      {"syntax_error_is_not_run",
       "kelrun",
       "in/out x; x := .",
       {},
       "",
       "SYNTACTIC ERROR (Line 1): syntax error, unexpected DOT, expecting OPEN or NUM or ID or NOT\n" + syntax_error +
           "FILE:1:16: note: in an assignment, after its ':=': one of these may come next: '(', a number, a name, "
           "'not'\n"
           "kelrun: FILE: not run: kelc ended with status 1\n",
       4},
      {"semantic_error_is_not_run",
       "kelrun",
       outside,
       {},
       "",
       "ERROR (line 8): q is not declared\n"
       "kelrun: hint: 'q' is declared at line 3, in procedure p, which is not visible here\n"
       "kelrun: FILE: not run: kelc reported errors\n",
       4},
      {"own_line_after_a_message_without_line_feed",
       "kelrun",
       "in/out x, x; x := 1.",
       {},
       "",
       "ERROR: (line 1): x is already declared\nkelrun: FILE: not run: kelc reported errors\n",
       4},
      {"hint_basic_program_without_basic",
       "kelrun",
       basic,
       {},
       "",
       "SYNTACTIC ERROR (Line 1): syntax error, unexpected CONST, expecting INOUT\n" + syntax_error +
           "FILE:1:1: note: at the start of the program, where its in/out header goes: one of these may come next: "
           "'in/out'\n"
           "kelrun: hint: a program without an in/out header is run with --basic\n"
           "kelrun: FILE: not run: kelc ended with status 1\n",
       4},
      {"hint_header_with_basic",
       "kelrun",
       sum,
       {"--basic", "FILE"},
       "",
       "SYNTACTIC ERROR (Line 1): syntax error, unexpected INOUT, expecting BEGN or IF or WHILE or ID\n" +
           syntax_error +
           "FILE:1:1: note: in the program, where its statement begins: one of these may come next: 'begin', 'if', "
           "'while', a name\n"
           "kelrun: hint: a program with an in/out header is run without --basic\n"
           "kelrun: FILE: not run: kelc-basic ended with status 1\n",
       4},
      {"hint_carriage_returns",
       "kelrun",
       "in/out x;\r\nx := 1.\r\n",
       {},
       "",
       "\n\nLEXICAL ERROR (Line 1): Unexpected character \"\r\"\n\n\nLEXICAL ERROR (Line 2): Unexpected character "
       "\"\r\"\n"
       "kelrun: hint: the source has carriage returns (Windows line ends); save it with plain line feeds\n"
       "kelrun: FILE: not run: kelc reported errors\n",
       4},
      {"hint_memory_exhausted",
       "kelrun",
       "in/out x; x := " + std::string(200, '(') + "1" + std::string(200, ')') + ".",
       {},
       "",
       "SYNTACTIC ERROR (Line 1): memory exhausted\n"
       "kelrun: hint: the program nests deeper than the compilers' parse stack holds; see LIMITS in kel(7)\n"
       "kelrun: FILE: not run: kelc ended with status 1\n",
       4},
      {"source_is_a_directory", "kelrun", "", {"/"}, "", "kelrun: /: Is a directory\n", 2},
      {"missing_source",
       "kelrun",
       "",
       {"/nonexistent/p.kel"},
       "",
       "kelrun: /nonexistent/p.kel: No such file or directory\n",
       2},
      {"unknown_name",
       "kelrun",
       sum,
       {"FILE", "N=1"},
       "",
       "kelrun: no header variable 'N' (the header has n, total)\n",
       2},
      {"bad_value",
       "kelrun",
       sum,
       {"FILE", "n=1e3"},
       "",
       "kelrun: '1e3' for n is not a decimal integer in the 64-bit range (the header has n, total)\n",
       2},
      {"set_twice", "kelrun", sum, {"FILE", "n=1", "n=2"}, "", "kelrun: n is set twice (the header has n, total)\n", 2},
      {"basic_has_no_header",
       "kelrun",
       basic,
       {"--basic", "FILE", "a=1"},
       "",
       "kelrun: no header variable 'a' (a --basic program has no header)\n",
       2},
      {"not_a_setting", "kelrun", sum, {"FILE", "5"}, "", "kelrun: '5' is not NAME=VALUE " + usage, 2},
      {"no_source", "kelrun", "", {"--proc"}, "", "kelrun: no source named " + usage, 2},
      {"proc_and_basic",
       "kelrun",
       "",
       {"--proc", "--basic", "FILE"},
       "",
       "kelrun: --proc and --basic exclude each other " + usage,
       2},
      {"max_steps_too_large",
       "kelrun",
       sum,
       {"--max-steps", "99999999999999999999", "FILE"},
       "",
       "kelrun: --max-steps 99999999999999999999 is too large: at most 9223372036854775807 " + usage,
       2},
      {"unknown_option", "kelrun", sum, {"--nope", "FILE"}, "", "kelrun: unknown option '--nope' " + usage, 2},
      // After SOURCE come only NAME=VALUE settings.
      {"option_after_the_source",
       "kelrun",
       sum,
       {"FILE", "n=4", "--max-steps", "1000"},
       "",
       "kelrun: '--max-steps' is not NAME=VALUE: options come before SOURCE " + usage,
       2},
      {"json_without_test", "kelrun", sum, {"--json", "FILE"}, "", "kelrun: --json goes with --test " + usage, 2},
      {"jobs_without_test", "kelrun", sum, {"-j2", "FILE"}, "", "kelrun: -j goes with --test " + usage, 2},
      {"runtime_error",
       "kelrun",
       "in/out n; n := n * n.",
       {"FILE", "n=4294967296"},
       "partial results, stopped by a runtime error:\nn = 4294967296\n",
       "FILE:1:18: runtime error: MULT overflows: 4294967296 * 4294967296\n"
       "    1 | in/out n; n := n * n.\n"
       "      |                  ^\n"
       "frames, innermost first:\n"
       "  main block: (no variables)\n"
       "  in/out: n = 4294967296\n",
       1},
      {"step_limit",
       "kelrun",
       sum,
       {"--max-steps", "100", "FILE", "n=1000"},
       "partial results, stopped by the step limit:\nn = 1000\ntotal = 28\n",
       "FILE:1:82: stopped: step limit of 100 reached (--max-steps)\n"
       "    1 | " +
           sum +
           "\n"
           "      |                                                                                  ^~~~~\n"
           "frames, innermost first:\n"
           "  main block: i = 8\n"
           "  in/out: n = 1000, total = 28\n",
       3},
      {"step_limit_basic_shows_the_main_block",
       "kelrun",
       "var i, s; begin i := 1; while 1 do begin s := s + i; i := i + 1 end end.",
       {"--basic", "--max-steps", "50", "FILE"},
       "partial results, stopped by the step limit:\ni = 5\ns = 10\n",
       "FILE:1:51: stopped: step limit of 50 reached (--max-steps)\n"
       "    1 | var i, s; begin i := 1; while 1 do begin s := s + i; i := i + 1 end end.\n"
       "      |                                                   ^\n"
       "frames, innermost first:\n"
       "  main block: i = 5, s = 10\n",
       3},
      {"depth_limit",
       "kelrun",
       "in/out x; proc p; p(); p().",
       {"--max-depth=10", "FILE"},
       "partial results, stopped by a runtime error:\nx = 0\n",
       "FILE:1:19: runtime error: more than 10 calls active at once\n"
       "    1 | in/out x; proc p; p(); p().\n"
       "      |                   ^\n"
       "active calls, innermost first:\n" +
           repeated("  p, called at FILE:1:19\n", 8) +
           "  p, called at FILE:1:24\n"
           "frames, innermost first:\n" +
           repeated("  p: (no variables)\n", 9) +
           "  main block: (no variables)\n"
           "  in/out: x = 0\n",
       1},
      {"version", "kelrun", "", {"--version"}, "kelrun " KELC_VERSION "\n", "", 0},
      {"trace",
       "kelrun",
       "in/out x; x := x + 1.",
       {"--trace", "FILE", "x=41"},
       "x = 42\n",
       "1 1: CALL aGamma 1 0 []\n2 4: LOAD 1 1 [41] at 1:16 x\n3 5: LIT 1 [41 1] at 1:20\n4 6: ADD [42] at 1:18\n"
       "5 7: STO 1 1 [] at 1:11 x\n6 8: RET []\n7 2: JMP 0 []\n",
       0},
  };
}

// After a syntax error: where the parse was and every token it would have
// taken there, then the learner's usual mistake where the scanner's and
// the automaton's state make it plain.
std::vector<file_case> syntax_notes() {
  // Ends every row here: the parse itself failed, so kelc's status is quoted. A program that
  // parses but has a lexical or semantic error gets 'kelc reported errors' in its place, as in
  // name_hints().
  const std::string stopped = "kelrun: FILE: not run: kelc ended with status 1\n";
  // Starts at 'note:' and leaves out the position, because the rows that share it fail in
  // different columns: each puts its own FILE:2:15 or FILE:2:25 in front.
  const std::string after_semicolon =
      "note: in a list of statements, after a ';': one of these may come next: 'begin', 'if', 'while', a name\n";
  return {
      {"line_comment_without_line_feed",
       "kelrun",
       "in/out x;\nx := 1 // set x",
       {},
       "",
       "SYNTACTIC ERROR (Line 2): syntax error, unexpected DIV, expecting OPEN or NUM or ID or NOT\n" + syntax_error +
           "FILE:2:9: note: in an expression, after an operator: one of these may come next: '(', a number, a name, "
           "'not'\n"
           "FILE:2:8: note: a '//' comment ends with a line feed, and this last line has none: the scanner reads '/' "
           "and '/' here, as operators; end the file with a line feed\n" +
           stopped,
       4},
      {"block_comment_never_closed",
       "kelrun",
       "in/out x;\nbegin x := 1; /* never closed\nx := 2 end.\n",
       {},
       "",
       "SYNTACTIC ERROR (Line 2): syntax error, unexpected DIV, expecting BEGN or IF or WHILE or ID\n" + syntax_error +
           "FILE:2:15: " + after_semicolon +
           "FILE:2:15: note: this '/*' comment is never closed with '*/': the scanner reads '/' and '*' here, as "
           "operators\n" +
           stopped,
       4},
      {"block_comment_never_closed_after_an_operand",
       "kelrun",
       "in/out x;\nx := 1 /* c",
       {},
       "",
       "SYNTACTIC ERROR (Line 2): syntax error, unexpected MUL, expecting OPEN or NUM or ID or NOT\n" + syntax_error +
           "FILE:2:9: note: in an expression, after an operator: one of these may come next: '(', a number, a name, "
           "'not'\n"
           "FILE:2:8: note: this '/*' comment is never closed with '*/': the scanner reads '/' and '*' here, as "
           "operators\n" +
           stopped,
       4},
      {"semicolon_before_end",
       "kelrun",
       "in/out x;\nbegin x := 1; end.\n",
       {},
       "",
       "SYNTACTIC ERROR (Line 2): syntax error, unexpected END, expecting BEGN or IF or WHILE or ID\n" + syntax_error +
           "FILE:2:15: " + after_semicolon +
           "FILE:2:13: note: a ';' goes between two statements, not after the last one before 'end'\n" + stopped,
       4},
      {"semicolon_before_else",
       "kelrun",
       "in/out x;\nbegin if x then x := 1; else x := 2 end.\n",
       {},
       "",
       "SYNTACTIC ERROR (Line 2): syntax error, unexpected ELSE, expecting BEGN or IF or WHILE or ID\n" + syntax_error +
           "FILE:2:25: " + after_semicolon +
           "FILE:2:23: note: an 'else' follows its if statement's then part directly, with no ';' between them\n" +
           stopped,
       4},
      {"equals_for_assignment",
       "kelrun",
       "in/out x;\nx = 1.\n",
       {},
       "",
       "SYNTACTIC ERROR (Line 2): syntax error, unexpected EQ, expecting OPEN or ASSIGN\n" + syntax_error +
           "FILE:2:3: note: in a statement that begins with a name, after the name: one of these may come next: '(', "
           "':='\n"
           "FILE:2:3: note: '=' compares two values; an assignment is written ':='\n" +
           stopped,
       4},
      {"assignment_for_a_constants_equals",
       "kelrun",
       "in/out x;\nconst c := 1;\nx := c.\n",
       {},
       "",
       "SYNTACTIC ERROR (Line 2): syntax error, unexpected ASSIGN, expecting EQ\n" + syntax_error +
           "FILE:2:9: note: in a constant declaration, after the constant's name: one of these may come next: '='\n"
           "FILE:2:9: note: a constant is given its value with '=', not ':='\n" +
           stopped,
       4},
      // A ';' or 'then' left out: the parse with it put in goes on, which
      // proves it.
      {"semicolon_missing_between_two_statements",
       "kelrun",
       "in/out x;\nbegin\n  while x do x := x - 1\n  x := 2\nend.\n",
       {},
       "",
       "SYNTACTIC ERROR (Line 4): syntax error, unexpected ID, expecting END\n" + syntax_error +
           "FILE:4:3: note: in a compound statement, after its statements: one of these may come next: 'end'\n"
           "FILE:4:3: note: a ';' goes between two statements: one is missing before this one\n" +
           stopped,
       4},
      {"semicolon_that_would_not_mend",
       "kelrun",
       "in/out x;\nbegin x := 1 x end.\n",
       {},
       "",
       "SYNTACTIC ERROR (Line 2): syntax error, unexpected ID, expecting END\n" + syntax_error +
           "FILE:2:14: note: in a compound statement, after its statements: one of these may come next: 'end'\n" +
           stopped,
       4},
      {"then_left_out",
       "kelrun",
       "in/out x;\nbegin if x x := 1 end.\n",
       {},
       "",
       "SYNTACTIC ERROR (Line 2): syntax error, unexpected ID\n" + syntax_error +
           "FILE:2:12: note: in an if statement, after its condition: one of these may come next: 'then', '+', '-', "
           "'*', '/', '=', '<>', '>=', '>', '<=', '<', 'or', 'and'\n"
           "FILE:2:12: note: 'then' goes between an if statement's condition and its statement: it is missing "
           "before this one\n" +
           stopped,
       4},
      {"more_than_four_tokens_all_listed",
       "kelrun",
       "in/out x;\nbegin if x do x := 1 end.\n",
       {},
       "",
       "SYNTACTIC ERROR (Line 2): syntax error, unexpected DO\n" + syntax_error +
           "FILE:2:12: note: in an if statement, after its condition: one of these may come next: 'then', '+', '-', "
           "'*', '/', '=', '<>', '>=', '>', '<=', '<', 'or', 'and'\n" +
           stopped,
       4},
  };
}

// Hints about a name, from what the compile knows of it: a declaration
// that differs only in case (the use resolves to it once written so), one
// in a procedure the use cannot see, and what a misused name is.
std::vector<file_case> name_hints() {
  // Comes last in each row. The hints stand between the compiler's messages and this line, so the
  // row with three errors lists all three messages first and then its three hints, in the same
  // order.
  const std::string errors = "kelrun: FILE: not run: kelc reported errors\n";
  // A name written in another case draws a hint only if the use would resolve once respelled. In
  // name_of_another_case_not_visible, step belongs to p, and the main block could not see it under
  // that spelling either. With the exact spelling, as in name_declared_in_another_procedure, the
  // hint names the procedure instead. In the two rows about tries, d uses step and declares STEP:
  // after Step and sTep it is the third spelling and is found; with stEp added it is the fourth,
  // and no hint appears.
  return {
      {"name_that_differs_only_in_case",
       "kelrun",
       "in/out x;\nvar step;\nbegin step := 1; x := Step end.\n",
       {},
       "",
       "ERROR (line 3): Step is not declared\n"
       "kelrun: hint: 'Step' differs only in case from 'step', declared at line 2; names are told apart by case\n" +
           errors,
       4},
      // A name of another case that the use would not see gives no hint
      // of case.
      {"name_of_another_case_not_visible",
       "kelrun",
       "in/out x;\nproc p;\n  var step;\n  step := 1;\nbegin p(); x := Step end.\n",
       {},
       "",
       "ERROR (line 5): Step is not declared\n" + errors,
       4},
      // Each spelling is tried by compiling the source again: at most three
      // for a name, however many a source declares (a thousand spellings
      // took five seconds). Two others before the visible one: it is found;
      // three: it is not tried.
      {"case_tried_after_two_others",
       "kelrun",
       "in/out x;\nproc a; var Step; x := 1;\nproc b; var sTep; x := 1;\nproc d; var STEP; x := step;\nd().\n",
       {},
       "",
       "ERROR (line 4): step is not declared\n"
       "kelrun: hint: 'step' differs only in case from 'STEP', declared at line 4; names are told apart by case\n" +
           errors,
       4},
      {"case_tries_are_bounded",
       "kelrun",
       "in/out x;\nproc a; var Step; x := 1;\nproc b; var sTep; x := 1;\nproc c; var stEp; x := 1;\nproc d; var STEP; "
       "x := "
       "step;\nd().\n",
       {},
       "",
       "ERROR (line 5): step is not declared\n" + errors,
       4},
      {"name_declared_in_another_procedure",
       "kelrun",
       "in/out x;\nproc add;\n  var step;\n  step := 1;\nbegin add(); x := step end.\n",
       {},
       "",
       "ERROR (line 5): step is not declared\n"
       "kelrun: hint: 'step' is declared at line 3, in procedure add, which is not visible here\n" +
           errors,
       4},
      {"constant_procedure_and_variable_misused",
       "kelrun",
       "in/out x;\nconst k = 1;\nproc p; x := 1;\nbegin k := 2; p := 1; x() end.\n",
       {},
       "",
       "ERROR (line 4): k is not a variable\nERROR (line 4): p is not a variable\nERROR (line 4): x is not a "
       "procedure\n"
       "kelrun: hint: 'k' is a constant, declared at line 2, in the main block: a constant keeps its value\n"
       "kelrun: hint: 'p' is a procedure, declared at line 3, in the main block: it is called, p()\n"
       "kelrun: hint: 'x' is a variable, declared at line 1, in the in/out header: only a procedure is called\n" +
           errors,
       4},
  };
}

// The first argument names the suite, the second calls the function that builds the table. The
// tables read the string constants above; within one file these are initialised in the order of
// their definitions, so each must stay above any code that uses it during start-up.
FILE_CASES(KelrunResults, results());
FILE_CASES(KelrunNameHints, name_hints());
// Rows whose compiler message has no 'expecting' part still get the full list in the note: after
// an if statement's condition 13 tokens fit, from 'then' to 'and'.
FILE_CASES(KelrunSyntaxNotes, syntax_notes());
FILE_CASES(KelrunFailures, failures());

// "-" is standard input, shown as <stdin>.
TEST(KelrunIo, SourceFromStandardInput) {
  // Holds only what differs between the rows; the program and the setting n=41 are common to all
  // three. Rows fill the members by position, so reordering them means changing every row.
  struct stdin_case {
    std::string source, out, err;
    int status;
  };
  // The first row shows the setting reaching the program: 41 + 1 = 42. In the second the division
  // in column 18 fails before the store, so n still reads 41 both in the partial results and in
  // the in/out frame. The third sends no text at all: the parser meets the end at 1:1, and the run
  // ends with status 4 without a word about n=41, although no header declares an n.
  for (const stdin_case& c : std::vector<stdin_case>{
           {"in/out n; n := n + 1.", "n = 42\n", "", 0},
           {"in/out n; n := n / 0.", "partial results, stopped by a runtime error:\nn = 41\n",
            "<stdin>:1:18: runtime error: division by zero: 41 / 0\n"
            "    1 | in/out n; n := n / 0.\n"
            "      |                  ^\n"
            "frames, innermost first:\n"
            "  main block: (no variables)\n"
            "  in/out: n = 41\n",
            1},
           {"", "",
            "SYNTACTIC ERROR (Line 1): syntax error, unexpected $end, expecting INOUT\n" + syntax_error +
                "<stdin>:1:1: note: at the start of the program, where its in/out header goes: one of these may "
                "come next: 'in/out'\n"
                "kelrun: <stdin>: not run: kelc ended with status 1\n",
            4},
       }) {
    // Built anew for each row, so that no input or argument is carried over from the row before.
    run_request request;
    request.program = "kelrun";
    // The '-' takes the place of the source's path, so settings follow it just as they follow a
    // file.
    request.args = {"-", "n=41"};
    request.input = c.source;
    run_result r = run_program(request);
    // The source is added to each check's failure text because the rows share one test. EXPECT_EQ
    // does not end the test, so a mismatch here still lets the other checks and rows run.
    EXPECT_EQ(r.out, c.out) << c.source;
    EXPECT_EQ(r.err, c.err) << c.source;
    EXPECT_EQ(r.status, c.status) << c.source;
  }
}

}  // namespace
