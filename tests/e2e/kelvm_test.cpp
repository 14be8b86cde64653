// kelvm end to end: every instruction, every runtime error, malformed
// programs, limits, options and the trace, each compared byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/file_case.h"
#include "tests/e2e/limited_run.h"
#include "tests/e2e/run.h"

namespace {

// Assembly from lines separated by '|': a line ending in ':' is a label,
// any other is an instruction (indented with a tab).
std::string lines(const std::string& joined) {
  std::string out;
  std::size_t start = 0;
  // The test is <= because start may equal the size and still mark a piece: an empty text, or one
  // that ends in '|', gives a final line that holds only a tab.
  while (start <= joined.size()) {
    std::size_t bar = joined.find('|', start);
    // The last piece has no '|' after it and runs to the end of the text. start then becomes size
    // + 1, which ends the loop.
    if (bar == std::string::npos) bar = joined.size();
    std::string line = joined.substr(start, bar - start);
    // The test for an empty piece comes first because back() on an empty string is undefined. The
    // parentheses limit the choice to the tab; the piece and its line feed are added either way.
    out += (!line.empty() && line.back() == ':' ? "" : "\t") + line + "\n";
    start = bar + 1;
  }
  return out;
}

// A main block of `count` variables around `body`, as the compilers frame it.
std::string framed(const std::string& body, int count = 0) {
  return lines("CALL aGamma 1 " + std::to_string(count) + "|JMP 0|aGamma:|" + body + "|RET");
}

// x OP y stored in the first header variable.
file_case binary(const std::string& name, const std::string& op, const std::string& x, const std::string& y,
                 const std::string& result) {
  // x is pushed first and lies below y, so it is the left operand: SUB with 2 and 5 gives 2 - 5 =
  // -3. The program touches header variable 1 alone and gets no VALUE, so the result is the only
  // line printed.
  return {name, "kelvm", framed("LIT " + x + "|LIT " + y + "|" + op + "|STO 1 1"), {}, result + "\n", "", 0};
}

// Each row must end with status 0. Standard output has one line for each header variable the
// program uses or is given a VALUE for, and those never stored to show 0: in the row jmp the store
// to variable 1 is jumped over, so it prints 0 and then 2. Surplus values are printed back
// unchanged, with a warning on standard error that leaves the status at 0.
std::vector<file_case> instructions() {
  // In static_links q adds 10 from p, 100 from the main block and 1000 from the header, which
  // gives 1110. It then copies its own variable to the third header variable before setting it to
  // 5; since p and so q run twice, the 0 printed there shows that the second call did not find the
  // 5. In call_level_difference q's link leads to p and p's to the main block, so level 2 makes
  // each new p count in the same variable, and the calls stop when it reaches 3.
  return {
      {"lit", "kelvm", framed("LIT 7|STO 1 1"), {}, "7\n", "", 0},
      {"lit_leading_zeros_and_extremes",
       "kelvm",
       framed("LIT 007|STO 1 1|LIT -9223372036854775808|STO 1 2|LIT 9223372036854775807|STO 1 3"),
       {},
       "7\n-9223372036854775808\n9223372036854775807\n",
       "",
       0},
      {"values_in_order_unused_printed",
       "kelvm",
       framed("LOAD 1 2|LIT 1|ADD|STO 1 1"),
       {"FILE", "5", "-6", "7"},
       "-5\n-6\n7\n",
       "kelvm: warning: the program uses 2 header variables, not 3: the surplus VALUE is written back unchanged\n",
       0},
      {"surplus_values",
       "kelvm",
       framed("LOAD 1 1|STO 1 1"),
       {"FILE", "5", "6", "7"},
       "5\n6\n7\n",
       "kelvm: warning: the program uses 1 header variable, not 3: the surplus VALUEs are written back unchanged\n",
       0},
      // The root's static link is the root itself: a level difference past
      // it stays there.
      {"level_difference_past_the_root", "kelvm", framed("LOAD 7 1|LIT 1|ADD|STO 9 1"), {"FILE", "41"}, "42\n", "", 0},
      binary("add", "ADD", "2", "3", "5"),
      binary("sub_takes_left_from_below", "SUB", "2", "5", "-3"),
      binary("mult", "MULT", "-4", "5", "-20"),
      binary("div_truncates", "DIV", "7", "2", "3"),
      binary("div_truncates_toward_zero", "DIV", "-7", "2", "-3"),
      binary("div_by_a_negative", "DIV", "-7", "-2", "3"),
      binary("div_at_the_32_bit_edge", "DIV", "-2147483648", "1", "-2147483648"),
      binary("div_beyond_32_bits", "DIV", "2147483648", "2", "1073741824"),
      binary("div_64_bit", "DIV", "-9223372036854775807", "2147483647", "-4294967298"),
      binary("div_negative_divisor", "DIV", "7", "-2", "-3"),
      binary("eq_true", "EQ", "4", "4", "1"),
      binary("eq_false", "EQ", "4", "5", "0"),
      binary("neq", "NEQ", "4", "5", "1"),
      binary("ge_equal", "GE", "5", "5", "1"),
      binary("ge_less", "GE", "4", "5", "0"),
      binary("gt", "GT", "5", "4", "1"),
      binary("gt_equal", "GT", "5", "5", "0"),
      binary("le", "LE", "-5", "4", "1"),
      binary("lt", "LT", "4", "4", "0"),
      binary("and_non_zero_is_true", "AND", "2", "-3", "1"),
      binary("and_false", "AND", "2", "0", "0"),
      binary("or_true", "OR", "0", "-4", "1"),
      binary("or_false", "OR", "0", "0", "0"),
      {"not", "kelvm", framed("LIT 0|NOT|STO 1 1|LIT 5|NOT|STO 1 2|LIT -1|NOT|STO 1 3"), {}, "1\n0\n0\n", "", 0},
      {"jmp", "kelvm", framed("JMP a1|LIT 1|STO 1 1|a1:|LIT 2|STO 1 2"), {}, "0\n2\n", "", 0},
      {"jfalse_jumps_on_zero_only",
       "kelvm",
       framed("LIT 0|JFALSE a1|LIT 1|STO 1 1|a1:|LIT 2|JFALSE a2|LIT 3|STO 1 2|a2:"),
       {},
       "0\n3\n",
       "",
       0},
      {"jmp_0_halts_anywhere",
       "kelvm",
       lines("CALL p 0 0|LIT 1|STO 0 1|JMP 0|p:|LIT 9|STO 1 1|JMP 0"),
       {"FILE", "4"},
       "9\n",
       "",
       0},
      {"jfalse_0_halts", "kelvm", lines("LIT 0|JFALSE 0|LIT 1|STO 0 1|JMP 0"), {"FILE", "4"}, "4\n", "", 0},
      // p is declared in the main block and q in p: q reaches p's, main's and
      // the header's variables; each call's variables start at 0.
      {"static_links",
       "kelvm",
       lines("CALL aGamma 1 1|JMP 0|q:|LOAD 1 1|LOAD 2 1|ADD|LOAD 3 1|ADD|STO 3 2|LOAD 0 1|STO 3 3|LIT 5|STO 0 1|RET|"
             "p:|LIT 10|STO 0 1|CALL q 0 1|RET|aGamma:|LIT 100|STO 0 1|CALL p 0 1|CALL p 0 1|RET"),
       {"FILE", "1000"},
       "1000\n1110\n0\n",
       "",
       0},
      // A call from q to p (declared two levels out) links p to the main block.
      {"call_level_difference",
       "kelvm",
       lines("CALL aGamma 1 1|JMP 0|p:|LOAD 1 1|LIT 1|ADD|STO 1 1|LOAD 1 1|LIT 3|LT|JFALSE a1|CALL q 0 0|a1:|RET|"
             "q:|CALL p 2 0|RET|aGamma:|CALL p 0 0|LOAD 0 1|STO 1 1|RET"),
       {},
       "3\n",
       "",
       0},
  };
}

// No values are printed after a failure, unlike kelrun's partial results. The status is 1, or 3
// for the step limit in the last row. The overflow rows go just past the 64-bit range: 4294967296
// * 2147483648 is 2^63, one more than the largest value, and so is the smallest value divided by
// -1. In underflow_into_the_caller the main code has pushed a 1, but STO in p counts only the
// values of its own frame and finds 0.
std::vector<file_case> runtime_errors() {
  return {
      {"add_overflow",
       "kelvm",
       framed("LIT 9223372036854775807|LIT 1|ADD|STO 1 1"),
       {},
       "",
       "kelvm: FILE:6: ADD overflows: 9223372036854775807 + 1\n",
       1},
      {"sub_overflow",
       "kelvm",
       framed("LIT -9223372036854775807|LIT 2|SUB|STO 1 1"),
       {},
       "",
       "kelvm: FILE:6: SUB overflows: -9223372036854775807 - 2\n",
       1},
      {"mult_overflow",
       "kelvm",
       framed("LIT 4294967296|LIT 2147483648|MULT|STO 1 1"),
       {},
       "",
       "kelvm: FILE:6: MULT overflows: 4294967296 * 2147483648\n",
       1},
      {"division_by_zero",
       "kelvm",
       framed("LIT 1|LIT 0|DIV|STO 1 1"),
       {},
       "",
       "kelvm: FILE:6: division by zero: 1 / 0\n",
       1},
      {"div_overflow",
       "kelvm",
       framed("LIT -9223372036854775808|LIT -1|DIV|STO 1 1"),
       {},
       "",
       "kelvm: FILE:6: DIV overflows: -9223372036854775808 / -1\n",
       1},
      {"offset_past_frame",
       "kelvm",
       framed("LOAD 0 2|STO 1 1", 1),
       {},
       "",
       "kelvm: FILE:4: variable 2 is outside its frame of 1 variable\n",
       1},
      {"offset_zero",
       "kelvm",
       framed("LIT 1|STO 0 0", 3),
       {},
       "",
       "kelvm: FILE:5: variable 0 is outside its frame of 3 variables\n",
       1},
      {"underflow",
       "kelvm",
       framed("LIT 1|ADD|STO 1 1"),
       {},
       "",
       "kelvm: FILE:5: operand stack underflow: ADD needs 2 values, its frame has 1\n",
       1},
      {"underflow_into_the_caller",
       "kelvm",
       lines("LIT 1|CALL p 0 0|JMP 0|p:|STO 1 1|RET"),
       {},
       "",
       "kelvm: FILE:5: operand stack underflow: STO needs 1 value, its frame has 0\n",
       1},
      {"underflow_just_before_the_halt",
       "kelvm",
       lines("JFALSE 0"),
       {},
       "",
       "kelvm: FILE:1: operand stack underflow: JFALSE needs 1 value, its frame has 0\n",
       1},
      {"ret_leaves_values",
       "kelvm",
       framed("LIT 1|LIT 2"),
       {},
       "",
       "kelvm: FILE:6: RET leaves 2 values on the operand stack\n",
       1},
      {"ret_without_call", "kelvm", lines("RET"), {}, "", "kelvm: FILE:1: RET with no call to return from\n", 1},
      {"depth_limit",
       "kelvm",
       lines("CALL p 0 0|JMP 0|p:|CALL p 1 0|RET"),
       {"--max-depth", "5", "FILE"},
       "",
       "kelvm: FILE:4: more than 5 calls active at once (--max-depth)\n",
       1},
      {"past_the_end", "kelvm", lines("LIT 1|STO 0 1"), {}, "", "kelvm: FILE:2: ran past the last instruction\n", 1},
      {"past_the_end_by_a_jump",
       "kelvm",
       lines("JMP a1|a1:"),
       {},
       "",
       "kelvm: FILE:1: ran past the last instruction\n",
       1},
      // Failures and limits inside the runs the compilers write most (a
      // loop's test, x := y op z, i := i + 1 before the jump back), which
      // the machine takes as one: each names the instruction at fault.
      {"increment_overflows_at_a_loops_end",
       "kelvm",
       framed("a1:|LOAD 1 1|LIT 1|ADD|STO 1 1|JMP a1"),
       {"FILE", "9223372036854775805"},
       "",
       "kelvm: FILE:7: ADD overflows: 9223372036854775807 + 1\n",
       1},
      {"assignment_divides_by_zero",
       "kelvm",
       framed("LOAD 1 1|LOAD 1 2|DIV|STO 1 1"),
       {"FILE", "7", "0"},
       "",
       "kelvm: FILE:6: division by zero: 7 / 0\n",
       1},
      {"loop_test_past_its_frame",
       "kelvm",
       framed("a1:|LOAD 0 1|LOAD 0 2|LT|JFALSE a2|JMP a1|a2:", 1),
       {},
       "",
       "kelvm: FILE:6: variable 2 is outside its frame of 1 variable\n",
       1},
      // Programs whose offsets the loader cannot prove inside their
      // frames: each must still stop at the access, not read past it.
      {"offset_past_the_link_frame",
       "kelvm",
       framed("CALL q 0 0", 2) + lines("q:|LOAD 1 3|STO 1 1|RET"),
       {},
       "",
       "kelvm: FILE:7: variable 3 is outside its frame of 2 variables\n",
       1},
      {"offset_past_the_smaller_of_two_calls",
       "kelvm",
       framed("CALL p 1 2|CALL p 1 1") + lines("p:|LIT 5|STO 0 2|RET"),
       {},
       "",
       "kelvm: FILE:9: variable 2 is outside its frame of 1 variable\n",
       1},
      {"offset_past_a_frame_in_shared_code",
       "kelvm",
       framed("CALL p 1 2|CALL q 1 1") + lines("p:|LIT 5|a1:|STO 0 2|RET|q:|LIT 6|JMP a1"),
       {},
       "",
       "kelvm: FILE:10: variable 2 is outside its frame of 1 variable\n",
       1},
      {"offset_past_a_frame_two_links_out",
       "kelvm",
       framed("CALL p 0 1") + lines("p:|CALL q 0 3|RET|q:|CALL r 2 0|RET|r:|LOAD 1 1|STO 1 1|RET"),
       {},
       "",
       "kelvm: FILE:13: variable 1 is outside its frame of 0 variables\n",
       1},
      {"root_code_called_in_a_smaller_frame",
       "kelvm",
       lines("a0:|LOAD 0 1|JFALSE a1|JMP 0|a1:|LIT 1|STO 0 1|CALL a0 0 0|JMP 0"),
       {},
       "",
       "kelvm: FILE:2: variable 1 is outside its frame of 0 variables\n",
       1},
      {"step_limit_inside_an_increment",
       "kelvm",
       framed("a1:|LOAD 1 1|LIT 1|ADD|STO 1 1|JMP a1"),
       {"--max-steps", "9", "FILE"},
       "",
       "kelvm: FILE:8: stopped after 9 steps (--max-steps)\n",
       3},
  };
}

std::vector<file_case> malformed() {
  const std::string proc_level =
      "kelvm: FILE:1: CALL has no level difference: the name is used outside the procedure that declares it "
      "(as kelc-proc allows), where no frame holds it\n";
  // A blank at the end of a line is read in two ways. After the last operand, as in 'LIT 5 ', it
  // is a trailing blank. Where an operand is still due, as in 'LIT ' or 'STO 0 ', it starts an
  // empty operand, and the message says which one is absent. With no blank at all, as in 'JMP',
  // the operands are counted instead.
  return {
      {"unknown_mnemonic", "kelvm", lines("JMP 0|FOO"), {}, "", "kelvm: FILE:2: unknown mnemonic 'FOO'\n", 2},
      {"mnemonic_in_lower_case", "kelvm", lines("lit 1"), {}, "", "kelvm: FILE:1: unknown mnemonic 'lit'\n", 2},
      {"too_few_operands", "kelvm", lines("LOAD 1"), {}, "", "kelvm: FILE:1: LOAD takes 2 operands, not 1\n", 2},
      {"too_many_operands", "kelvm", lines("RET 1"), {}, "", "kelvm: FILE:1: RET takes 0 operands, not 1\n", 2},
      {"no_operand", "kelvm", lines("JMP"), {}, "", "kelvm: FILE:1: JMP takes 1 operand, not 0\n", 2},
      {"trailing_blanks", "kelvm", lines("JMP 0|RET  "), {}, "", "kelvm: FILE:2: the line has trailing blanks\n", 2},
      {"trailing_blank_after_an_operand",
       "kelvm",
       lines("LIT 5 |JMP 0"),
       {},
       "",
       "kelvm: FILE:1: the line has trailing blanks\n",
       2},
      {"empty_level_difference", "kelvm", lines("CALL q  1"), {}, "", proc_level, 2},
      {"empty_literal", "kelvm", lines("LIT "), {}, "", "kelvm: FILE:1: LIT has no value\n", 2},
      {"empty_offset", "kelvm", lines("STO 0 "), {}, "", "kelvm: FILE:1: STO has no offset\n", 2},
      {"not_decimal", "kelvm", lines("LIT 1x"), {}, "", "kelvm: FILE:1: LIT value '1x' is not a decimal number\n", 2},
      {"plus_sign",
       "kelvm",
       lines("LOAD +1 1"),
       {},
       "",
       "kelvm: FILE:1: LOAD level difference '+1' is not a decimal number\n",
       2},
      {"out_of_range",
       "kelvm",
       lines("LIT 9223372036854775808"),
       {},
       "",
       "kelvm: FILE:1: LIT value '9223372036854775808' is out of the 64-bit range\n",
       2},
      {"negative_level",
       "kelvm",
       lines("LOAD -1 1"),
       {},
       "",
       "kelvm: FILE:1: LOAD level difference '-1' is negative\n",
       2},
      {"negative_count",
       "kelvm",
       lines("CALL p 0 -1|p:"),
       {},
       "",
       "kelvm: FILE:1: CALL variable count '-1' is negative\n",
       2},
      {"call_to_halt",
       "kelvm",
       lines("CALL 0 0 0"),
       {},
       "",
       "kelvm: FILE:1: CALL cannot go to the halt address 0\n",
       2},
      {"undefined_label",
       "kelvm",
       lines("JMP 0|p:|JFALSE a7|CALL q 0 0"),
       {},
       "",
       "kelvm: FILE:3: undefined label 'a7'\n",
       2},
      {"label_defined_twice",
       "kelvm",
       lines("JMP 0|p:|RET|a1:|p:|RET"),
       {},
       "",
       "kelvm: FILE:5: label 'p' is defined twice (first on line 2)\n",
       2},
      {"zero_as_label",
       "kelvm",
       lines("JMP 0|0:"),
       {},
       "",
       "kelvm: FILE:2: 0 is the halt address and cannot be a label\n",
       2},
      {"unindented_instruction",
       "kelvm",
       "\tJMP 0\nLIT 1\n",
       {},
       "",
       "kelvm: FILE:2: neither an instruction (indented) nor a label (a name and ':')\n",
       2},
      {"empty_line", "kelvm", "\tJMP 0\n\n", {}, "", "kelvm: FILE:2: empty line\n", 2},
      {"label_with_blank",
       "kelvm",
       "a b:\n",
       {},
       "",
       "kelvm: FILE:1: a label is one name without blanks, then ':'\n",
       2},
      {"dos_line_ends",
       "kelvm",
       "\tJMP 0\r\n",
       {},
       "",
       "kelvm: FILE:1: carriage return in the line (DOS line ends?)\n",
       2},
      {"no_instructions", "kelvm", "a1:\n", {}, "", "kelvm: FILE: no instructions\n", 2},
      {"missing_file",
       "kelvm",
       "",
       {"/nonexistent/p.s"},
       "",
       "kelvm: /nonexistent/p.s: No such file or directory\n",
       2},
  };
}

// Ends with a line feed and carries its own parentheses, so rows join it after a message and one
// blank. Only errors in the command line get it; a program that is refused or fails is reported
// without it.
const std::string usage = "(usage: kelvm [--trace] [--max-steps N] [--max-depth N] PROGRAM [VALUE ...])\n";
// Counts down from 3, 7 steps a turn, and halts at its JFALSE: 22 steps.
const std::string loop = lines("LIT 3|STO 0 1|a1:|LOAD 0 1|LIT 1|SUB|STO 0 1|LOAD 0 1|JFALSE 0|JMP a1");

std::vector<file_case> invocations() {
  return {
      {"no_program", "kelvm", "", {"--trace"}, "", "kelvm: no program named " + usage, 2},
      {"unknown_option", "kelvm", "", {"-x", "FILE"}, "", "kelvm: unknown option '-x' " + usage, 2},
      {"bad_max_steps",
       "kelvm",
       "",
       {"--max-steps", "-1", "FILE"},
       "",
       "kelvm: --max-steps needs a non-negative decimal number, not '-1' " + usage,
       2},
      {"missing_max_depth", "kelvm", "", {"--max-depth"}, "", "kelvm: --max-depth needs a number " + usage, 2},
      {"max_depth_too_large",
       "kelvm",
       "",
       {"--max-depth=18446744073709551616", "FILE"},
       "",
       "kelvm: --max-depth 18446744073709551616 is too large: at most 9223372036854775807 " + usage,
       2},
      {"bad_value",
       "kelvm",
       lines("JMP 0"),
       {"FILE", "1", "2x"},
       "",
       "kelvm: VALUE '2x' is not a decimal integer in the 64-bit range " + usage,
       2},
      {"value_out_of_range",
       "kelvm",
       lines("JMP 0"),
       {"FILE", "9223372036854775808"},
       "",
       "kelvm: VALUE '9223372036854775808' is not a decimal integer in the 64-bit range " + usage,
       2},
      {"version", "kelvm", "", {"--version"}, "kelvm " KELC_VERSION "\n", "", 0},
      {"double_dash_ends_options",
       "kelvm",
       lines("JMP 0"),
       {"--", "FILE", "-3"},
       "-3\n",
       "kelvm: warning: the program uses 0 header variables, not 1: the surplus VALUE is written back unchanged\n",
       0},
      {"halts_on_the_last_allowed_step", "kelvm", loop, {"--max-steps=22", "FILE"}, "0\n", "", 0},
      {"step_limit_one_short",
       "kelvm",
       loop,
       {"--max-steps", "21", "FILE"},
       "",
       "kelvm: FILE:9: stopped after 21 steps (--max-steps)\n",
       3},
      // The stack grows on every turn: the exact stepper runs it.
      {"step_limit_unbalanced_loop",
       "kelvm",
       lines("a1:|LIT 1|JMP a1"),
       {"--max-steps", "1001", "FILE"},
       "",
       "kelvm: FILE:3: stopped after 1001 steps (--max-steps)\n",
       3},
      {"step_limit_zero",
       "kelvm",
       loop,
       {"--max-steps", "0", "FILE"},
       "",
       "kelvm: FILE:1: stopped after 0 steps (--max-steps)\n",
       3},
      {"step_limit_on_an_endless_loop",
       "kelvm",
       lines("a1:|JMP a1"),
       {"--max-steps", "1000", "FILE"},
       "",
       "kelvm: FILE:2: stopped after 1000 steps (--max-steps)\n",
       3},
  };
}

// Each of the four tables becomes a suite of its own. The tests further down are written out by
// hand because they need what a row has no field for: a program sent as input, output that cannot
// be written, or an address-space limit.
FILE_CASES(KelvmInstructions, instructions());
FILE_CASES(KelvmRuntimeErrors, runtime_errors());
FILE_CASES(KelvmMalformed, malformed());
FILE_CASES(KelvmInvocations, invocations());

// The program text takes up standard input, and the header value 41 still comes from the
// arguments. These instructions are not framed by a CALL, so level 0 is the header's own frame.
TEST(KelvmIo, ProgramFromStandardInput) {
  run_request request;
  request.program = "kelvm";
  request.args = {"-", "41"};
  request.input = lines("LOAD 0 1|LIT 1|ADD|STO 0 1|JMP 0|FOO");
  run_result r = run_program(request);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "kelvm: <stdin>:6: unknown mnemonic 'FOO'\n");
  EXPECT_EQ(r.status, 2);
  // The same program without FOO: 41 + 1 is stored back and printed. Program and arguments stay
  // set in the request, and only the input is replaced.
  request.input = lines("LOAD 0 1|LIT 1|ADD|STO 0 1|JMP 0");
  r = run_program(request);
  EXPECT_EQ(r.out, "42\n");
  EXPECT_EQ(r.status, 0);
}

TEST(KelvmIo, HelpGoesToStandardOutput) {
  run_request request;
  request.program = "kelvm";
  request.args = {"--help"};
  run_result r = run_program(request);
  // rfind with position 0 can match at the start only, so this is a test for a prefix: the help
  // must open with the usage line, and what follows may change without breaking the test.
  EXPECT_EQ(r.out.rfind("usage: kelvm [--trace] [--max-steps N] [--max-depth N] PROGRAM [VALUE ...]\n", 0), 0u);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST(KelvmIo, UnwritableOutput) {
  temp_file file(lines("LOAD 0 1|STO 0 1|JMP 0"));
  run_request request;
  request.program = "kelvm";
  request.args = {file.path(), "1"};
  // Standard output is set up so that writes fail for lack of space. The program itself runs
  // without error, so the message and status 2 come from writing the results: kelvm has to notice
  // the failed write and must not end with 0.
  request.out = stdout_mode::full;
  run_result r = run_program(request);
  EXPECT_EQ(r.err, "kelvm: standard output: No space left on device\n");
  EXPECT_EQ(r.status, 2);
}

// The trace of the README's first example, line for line.
TEST(KelvmTrace, Golden) {
  // The trace goes to standard error and the two results to standard output, so each is compared
  // separately. The program and its expected trace are a pair of fixtures: a change to one, or to
  // the values 3 and 4, calls for a change to the other.
  temp_file file(fixture("kelvm-loop.s"));
  run_request request;
  request.program = "kelvm";
  request.args = {"--trace", file.path(), "3", "4"};
  run_result r = run_program(request);
  EXPECT_EQ(r.out, "6\n10\n");
  EXPECT_EQ(r.err, fixture("kelvm-loop.trace"));
  EXPECT_EQ(r.status, 0);
}

// A runtime error ends the trace: the failing instruction is no step.
TEST(KelvmTrace, StopsBeforeTheFailingInstruction) {
  temp_file file(lines("LIT 1|LIT 0|DIV"));
  run_request request;
  request.program = "kelvm";
  request.args = {"--trace", file.path()};
  run_result r = run_program(request);
  EXPECT_EQ(r.err, "1 1: LIT 1 [1]\n2 2: LIT 0 [1 0]\nkelvm: " + file.path() + ":3: division by zero: 1 / 0\n");
  EXPECT_EQ(r.status, 1);
}

TEST(KelvmTrace, ShowsFourValuesAtMost) {
  // Five values are one more than the trace shows. From the fifth LIT on, the lowest value, 1,
  // gives way to '...' and the top four remain. The halting JMP 0 counts as a step too and leaves
  // the stack as it was.
  temp_file file(lines("LIT 1|LIT 2|LIT 3|LIT 4|LIT 5|JMP 0"));
  run_request request;
  request.program = "kelvm";
  request.args = {"--trace", file.path()};
  run_result r = run_program(request);
  EXPECT_EQ(r.err,
            "1 1: LIT 1 [1]\n2 2: LIT 2 [1 2]\n3 3: LIT 3 [1 2 3]\n4 4: LIT 4 [1 2 3 4]\n"
            "5 5: LIT 5 [... 2 3 4 5]\n6 6: JMP 0 [... 2 3 4 5]\n");
  EXPECT_EQ(r.status, 0);
}

}  // namespace

namespace {

// Calls that never return, each frame with `count` variables.
std::string endless_recursion(int count) {
  return lines("CALL aGamma 1 0|JMP 0|aGamma:|CALL p 0 0|RET|p:|CALL p 1 " + std::to_string(count) + "|RET");
}

// However high --max-depth is set, frames are bounded: each costs memory
// even without variables. The limit is a runtime error at the CALL, in a
// few hundred megabytes, where an unbounded frame stack ran out of memory.
TEST(KelvmLimits, FramesAreBoundedWhateverTheDepthAllows) {
  // The test is skipped where an address-space limit cannot be used, since sanitizers reserve very
  // large address ranges for their own data and the run would fail for that reason.
  if (!address_space_limits_work()) GTEST_SKIP() << "a sanitized build cannot run under an address-space limit";
  // Both sizes must reach the same limit: it counts frames, so one variable in each does not bring
  // it forward, and none does not put it off.
  for (int count : {0, 1}) {
    temp_file file(endless_recursion(count));
    limited_request request;
    request.program = "kelvm";
    // A billion calls is far above the 4194304 frames, so the frame limit is sure to come first.
    request.args = {"--max-depth", "1000000000", file.path()};
    // 1536 MiB, or 1610612736 bytes. Spread over 4194304 frames that is 384 bytes for each, with
    // everything else the process maps included, so a frame that grows much larger makes this test
    // fail.
    request.address_space = std::uint64_t{1536} << 20;
    run_result r = run_limited(request);
    EXPECT_EQ(r.err, "kelvm: " + file.path() + ":7: more than 4194304 frames on the call stack\n") << count;
    EXPECT_EQ(r.out, "") << count;
    // The limit counts as a runtime error, status 1, with a message and no output. A process that
    // ran out of memory would not end with this message.
    EXPECT_EQ(r.status, 1) << count;
  }
}

// Below the frame limit the depth limit is the one that holds, with its
// own message; one above it, the frame limit holds. Both are bounded by
// the depth, so they run in a sanitized build too.
TEST(KelvmLimits, DepthAndFrameLimitsMeet) {
  temp_file file(endless_recursion(0));
  // The first entry names std::pair and so fixes the list's element type; the braces of the second
  // are converted to it. At 4194304 the two limits are equal and the depth message is the one
  // expected. At 4194305 the depth would allow one more call, so the frame limit answers.
  for (auto [depth, message] : {std::pair{"4194304", "more than 4194304 calls active at once (--max-depth)"},
                                {"4194305", "more than 4194304 frames on the call stack"}}) {
    run_request request;
    request.program = "kelvm";
    request.args = {"--max-depth", depth, file.path()};
    run_result r = run_program(request);
    // Both messages name the same CALL, and only the depth limit's mentions --max-depth, the
    // option that can raise it. The depth is added to the failure text to show which of the two
    // runs differed.
    EXPECT_EQ(r.err, "kelvm: " + file.path() + ":7: " + message + "\n") << depth;
    EXPECT_EQ(r.status, 1) << depth;
  }
}

}  // namespace
