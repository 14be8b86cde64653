// kelc translation end to end: labels, level differences, offsets, hiding
// and visibility, procedure layout, and the semantic messages with their
// line numbers. A refused name contributes no text to the program.
#include <string>
#include <vector>

#include "tests/e2e/e2e_case.h"
#include "tests/e2e/run.h"

namespace {

// Wraps the instructions a case expects in the lines that open and close its output. `procedures`
// has to bring its own labels and RET lines, since it is inserted as it stands, while `main` must
// leave out its last RET because one is added here. A RET given in `main` would appear twice and
// fail the exact comparison.
std::string frame(int count, const std::string& procedures, const std::string& main) {
  // `count` is the number of names accepted in the main program's own var section. Header names,
  // constants and the variables of procedures do not count: "var a, b, a, c" gives 3, as the
  // second a is refused, and the text then begins with "CALL aGamma 1 3".
  return "\tCALL aGamma 1 " + std::to_string(count) + "\n\tJMP 0\n" + procedures + "aGamma:\n" + main + "\tRET\n";
}

// Suits only sources that compile without a message, since it fixes the error text to empty and
// the status to 0. The name and the file are passed separately because they may be spelled
// differently, as "worked_example" and "worked-example" could be.
e2e_case from_fixture(const std::string& name, const std::string& file) {
  // The fields run in the order case name, program, source, expected output, expected messages,
  // exit status. The .out file holds the whole expected output, so it does not pass through
  // frame().
  return {name, "kelc", fixture("kelc-" + file + ".kel"), fixture("kelc-" + file + ".out"), "", 0};
}

// Ten conditionals in a row take a1 to a10.
e2e_case ten_labels() {
  // The first conditional is written out by hand because it has no semicolon before it. The block
  // is left open here and gets its "end." only in the return below.
  std::string source = "in/out x; begin if x then x := 1";
  std::string main = "\tLOAD 1 1\n\tJFALSE a1\n\tLIT 1\n\tSTO 1 1\na1:\n";
  // Source and expected code grow in the same pass, so the two cannot get out of step. An if
  // without else takes a single label, which makes the label number equal to k. The last round is
  // the one of interest, where the number gains a second digit.
  for (int k = 2; k <= 10; ++k) {
    std::string n = std::to_string(k);
    source += "; if x then x := " + n;
    // For k = 10 this adds LOAD 1 1, JFALSE a10, LIT 10, STO 1 1 and then the label a10. The label
    // follows the store, so a false condition jumps over it.
    main += "\tLOAD 1 1\n\tJFALSE a" + n + "\n\tLIT " + n + "\n\tSTO 1 1\na" + n + ":\n";
  }
  return {"labels_a9_to_a10", "kelc", source + " end.", frame(0, "", main), "", 0};
}

// Loads and stores carry a level difference, then an offset. The header lies one level outside the
// main block, so its first variable is "1 1" there, "2 1" in a procedure and "3 1" in a procedure
// nested in that one. The offset is the place in the list: with "in/out a, b, c" the main block
// reaches c as "1 3".
std::vector<e2e_case> programs() {
  // Labels are numbered when a construct is complete, not when it starts. In labels_inside_out the
  // inner if/else takes a2 and a3, the while around it a4 and a5, and the outer while a6 and a7,
  // although a6 is written first. In operators_and_grouping one priority and grouping to the right
  // put all thirteen operands before the operators, which follow in reverse order. "not" is the
  // exception: NOT comes before AND in "not a and b", but after EQ in "not a = b".
  return {
      from_fixture("worked_example", "worked-example"),
      // Stores and calls from four levels deep up to the header.
      from_fixture("levels", "levels"),
      ten_labels(),
      {"labels_inside_out", "kelc",
       "in/out x;\n"
       "begin\n"
       "  if x then x := 1;\n"
       "  while x do\n"
       "    while x do\n"
       "      if x then x := 2 else x := 3;\n"
       "  x := 4\n"
       "end.\n",
       frame(0, "",
             "\tLOAD 1 1\n\tJFALSE a1\n\tLIT 1\n\tSTO 1 1\na1:\n"
             "a6:\n\tLOAD 1 1\n\tJFALSE a7\n"
             "a4:\n\tLOAD 1 1\n\tJFALSE a5\n"
             "\tLOAD 1 1\n\tJFALSE a2\n\tLIT 2\n\tSTO 1 1\n\tJMP a3\na2:\n\tLIT 3\n\tSTO 1 1\na3:\n"
             "\tJMP a4\na5:\n"
             "\tJMP a6\na7:\n"
             "\tLIT 4\n\tSTO 1 1\n"),
       "", 0},
      // The else goes with the inner if, which is completed first.
      {"dangling_else", "kelc", "in/out x; if x then if x then x := 1 else x := 2.",
       frame(0, "",
             "\tLOAD 1 1\n\tJFALSE a3\n\tLOAD 1 1\n\tJFALSE a1\n\tLIT 1\n\tSTO 1 1\n\tJMP a2\n"
             "a1:\n\tLIT 2\n\tSTO 1 1\na2:\na3:\n"),
       "", 0},
      {"operators_and_grouping", "kelc",
       "in/out a, b, c;\n"
       "begin\n"
       "  a := 1 + 2 - 3 * 4 / 5 = 6 <> 7 >= 8 > 9 <= 10 < 11 and 12 or 13;\n"
       "  a := (a - b) - c;\n"
       "  a := not a + b and c;\n"
       "  a := not a and b;\n"
       "  b := not not a or b;\n"
       "  c := not a = b\n"
       "end.\n",
       frame(0, "",
             "\tLIT 1\n\tLIT 2\n\tLIT 3\n\tLIT 4\n\tLIT 5\n\tLIT 6\n\tLIT 7\n\tLIT 8\n\tLIT 9\n\tLIT 10\n"
             "\tLIT 11\n\tLIT 12\n\tLIT 13\n"
             "\tOR\n\tAND\n\tLT\n\tLE\n\tGT\n\tGE\n\tNEQ\n\tEQ\n\tDIV\n\tMULT\n\tSUB\n\tADD\n\tSTO 1 1\n"
             "\tLOAD 1 1\n\tLOAD 1 2\n\tSUB\n\tLOAD 1 3\n\tSUB\n\tSTO 1 1\n"
             "\tLOAD 1 1\n\tLOAD 1 2\n\tLOAD 1 3\n\tAND\n\tADD\n\tNOT\n\tSTO 1 1\n"
             "\tLOAD 1 1\n\tNOT\n\tLOAD 1 2\n\tAND\n\tSTO 1 1\n"
             "\tLOAD 1 1\n\tNOT\n\tNOT\n\tLOAD 1 2\n\tOR\n\tSTO 1 2\n"
             "\tLOAD 1 1\n\tLOAD 1 2\n\tEQ\n\tNOT\n\tSTO 1 3\n"),
       "", 0},
      // Nested procedures come before their parent, siblings after it.
      {"procedure_placement", "kelc",
       "in/out x; proc p1; proc n1; x := 1; proc n2; x := 2; x := 3; proc p2; x := 4; x := 5.",
       frame(0,
             "n1:\n\tLIT 1\n\tSTO 3 1\n\tRET\nn2:\n\tLIT 2\n\tSTO 3 1\n\tRET\n"
             "p1:\n\tLIT 3\n\tSTO 2 1\n\tRET\np2:\n\tLIT 4\n\tSTO 2 1\n\tRET\n",
             "\tLIT 5\n\tSTO 1 1\n"),
       "", 0},
      // Labels count on from the procedures into the main block.
      {"labels_continue_after_procedures", "kelc", "in/out x; proc p; while x do x := 1; if x then p() else x := 2.",
       frame(0, "p:\na1:\n\tLOAD 2 1\n\tJFALSE a2\n\tLIT 1\n\tSTO 2 1\n\tJMP a1\na2:\n\tRET\n",
             "\tLOAD 1 1\n\tJFALSE a3\n\tCALL p 0 0\n\tJMP a4\na3:\n\tLIT 2\n\tSTO 1 1\na4:\n"),
       "", 0},
      // Procedure names are written as labels unchanged, clash or not.
      {"procedures_named_like_labels", "kelc",
       "in/out x; proc aGamma; x := 1; proc a1; aGamma(); begin a1(); if x then x := 2 end.",
       frame(0, "aGamma:\n\tLIT 1\n\tSTO 2 1\n\tRET\na1:\n\tCALL aGamma 1 0\n\tRET\n",
             "\tCALL a1 0 0\n\tLOAD 1 1\n\tJFALSE a1\n\tLIT 2\n\tSTO 1 1\na1:\n"),
       "", 0},
      // Digits are written as given; a constant by its value, exact even
      // beyond 32 bits.
      {"constant_values", "kelc",
       "in/out x;\n"
       "const a = 007, b = 0000, c = 2147483647, d = 2147483648, e = 4294967296,\n"
       "  f = 000018446744073709551616, g = 99999999999999999999999999999;\n"
       "begin x := a; x := b; x := c; x := d; x := e; x := f; x := g; x := 007 end.",
       frame(0, "",
             "\tLIT 7\n\tSTO 1 1\n\tLIT 0\n\tSTO 1 1\n\tLIT 2147483647\n\tSTO 1 1\n"
             "\tLIT 2147483648\n\tSTO 1 1\n\tLIT 4294967296\n\tSTO 1 1\n"
             "\tLIT 18446744073709551616\n\tSTO 1 1\n\tLIT 99999999999999999999999999999\n\tSTO 1 1\n"
             "\tLIT 007\n\tSTO 1 1\n"),
       "", 0},
      {"large_constant_in_procedure", "kelc", "in/out x; proc p; const big = 03000000000; proc q; x := big; q(); p().",
       frame(0, "q:\n\tLIT 3000000000\n\tSTO 3 1\n\tRET\np:\n\tCALL q 0 0\n\tRET\n", "\tCALL p 0 0\n"), "", 0},
  };
}

// Two message forms meet here. A duplicate gives "ERROR: (line n): ..." without a line end, so
// whatever is reported next continues on the same line; a wrong use gives "ERROR (line n): ..."
// with one. Neither changes the exit status, which stays 0 and becomes 1 only in the case with a
// syntax error.
std::vector<e2e_case> declarations() {
  // The first declaration stays in force, and the numbers show it. In
  // duplicate_constant_line_of_comma c still loads 1, not 2. In duplicate_procedure the second p
  // has two variables, yet the call is "CALL p 0 0", with the count of the first. A call holds the
  // level difference and then the callee's variable count: in nested_procedure_visibility r calls
  // the p around it with "CALL p 2 1", while q calls itself with "CALL q 1 0". There p cannot call
  // q, which is declared after it.
  return {
      // Duplicates take no offset; their messages run together.
      {"duplicates_keep_offsets", "kelc",
       "in/out x;\n"
       "var a, b, a, c;\n"
       "proc p;\n"
       "  const k = 1;\n"
       "  var u, k, v;\n"
       "  v := k;\n"
       "begin a := 1; b := 2; c := 3; p() end.\n",
       frame(3, "p:\n\tLIT 1\n\tSTO 0 2\n\tRET\n",
             "\tLIT 1\n\tSTO 0 1\n\tLIT 2\n\tSTO 0 2\n\tLIT 3\n\tSTO 0 3\n\tCALL p 0 2\n"),
       "ERROR: (line 2): a is already declaredERROR: (line 5): k is already declared", 0},
      // The last name of a list is declared when the token after it is read.
      {"duplicate_header_name", "kelc", "in/out a,\na\n;\na := 1.", frame(0, "", "\tLIT 1\n\tSTO 1 1\n"),
       "ERROR: (line 3): a is already declared", 0},
      {"duplicate_constant_line_of_comma", "kelc", "in/out x;\nconst c = 1,\nc = 2\n,\nd = 3\n;\nx := c + d.",
       frame(0, "", "\tLIT 1\n\tLIT 3\n\tADD\n\tSTO 1 1\n"), "ERROR: (line 4): c is already declared", 0},
      {"duplicate_constant_line_of_semicolon", "kelc", "in/out x;\nconst c = 1, c = 2\n\n;\nx := c.",
       frame(0, "", "\tLIT 1\n\tSTO 1 1\n"), "ERROR: (line 4): c is already declared", 0},
      {"constant_then_variable", "kelc", "in/out x; const c = 1; var c; x := c.", frame(0, "", "\tLIT 1\n\tSTO 1 1\n"),
       "ERROR: (line 1): c is already declared", 0},
      // The "?" is read as the lookahead before the list is reduced.
      {"lexical_error_before_duplicate", "kelc", "in/out x; var v, v ? ; x := 1.", frame(1, "", "\tLIT 1\n\tSTO 1 1\n"),
       "\n\nLEXICAL ERROR (Line 1): Unexpected character \"?\"\nERROR: (line 1): v is already declared", 0},
      {"duplicate_then_syntax_error", "kelc", "in/out a, a; .", "",
       "ERROR: (line 1): a is already declaredSYNTACTIC ERROR (Line 1): syntax error, unexpected DOT, "
       "expecting BEGN or IF or WHILE or ID\n 1 syntactic errors occured\n",
       1},
      // Both are translated; the call goes to the first one.
      {"duplicate_procedure", "kelc",
       "in/out x;\n"
       "proc p; x := 1;\n"
       "proc p;\n"
       "  var a, b;\n"
       "  a := 2;\n"
       "p().\n",
       frame(0, "p:\n\tLIT 1\n\tSTO 2 1\n\tRET\np:\n\tLIT 2\n\tSTO 0 1\n\tRET\n", "\tCALL p 0 0\n"),
       "ERROR: (line 4): p is already declared", 0},
      // Without a var section the name waits for the next token.
      {"duplicate_procedure_runs_into_next_message", "kelc",
       "in/out x;\n"
       "var p;\n"
       "proc p; const c = 1;\n"
       "\n"
       "  x := c;\n"
       "p().\n",
       frame(1, "p:\n\tLIT 1\n\tSTO 2 1\n\tRET\n", ""),
       "ERROR: (line 5): p is already declaredERROR (line 6): p is not a procedure\n", 0},
      {"hiding", "kelc",
       "in/out a, b;\n"
       "var b;\n"
       "proc p;\n"
       "  const a = 7;\n"
       "  var p;\n"
       "  begin\n"
       "    p := a;\n"
       "    b := p;\n"
       "    p()\n"
       "  end;\n"
       "begin\n"
       "  p();\n"
       "  b := a\n"
       "end.\n",
       frame(1, "p:\n\tLIT 7\n\tSTO 0 1\n\tLOAD 0 1\n\tSTO 1 1\n\tRET\n", "\tCALL p 0 1\n\tLOAD 1 1\n\tSTO 0 1\n"),
       "ERROR (line 9): p is not a procedure\n", 0},
      // Each procedure starts its level afresh: same names, offsets from 1.
      {"sibling_procedures_reuse_names", "kelc", "in/out x; proc p; var a, b; b := 1; proc q; var b; b := 2; q().",
       frame(0, "p:\n\tLIT 1\n\tSTO 0 2\n\tRET\nq:\n\tLIT 2\n\tSTO 0 1\n\tRET\n", "\tCALL q 0 1\n"), "", 0},
      // The procedure at level 1 hides the header variable of the same name.
      {"procedure_hides_header_variable", "kelc", "in/out p; proc p; p := 1; p().",
       frame(0, "p:\n\tRET\n", "\tCALL p 0 0\n"), "ERROR (line 1): p is not a variable\n", 0},
      {"nested_procedure_visibility", "kelc",
       "in/out x;\n"
       "proc p;\n"
       "  var v;\n"
       "  proc r;\n"
       "    begin\n"
       "      v := 1;\n"
       "      p()\n"
       "    end;\n"
       "  begin\n"
       "    r();\n"
       "    q()\n"
       "  end;\n"
       "proc q;\n"
       "  begin\n"
       "    p();\n"
       "    q();\n"
       "    v := 2\n"
       "  end;\n"
       "begin\n"
       "  r();\n"
       "  q()\n"
       "end.\n",
       frame(0,
             "r:\n\tLIT 1\n\tSTO 1 1\n\tCALL p 2 1\n\tRET\n"
             "p:\n\tCALL r 0 0\n\tRET\n"
             "q:\n\tCALL p 1 1\n\tCALL q 1 0\n\tRET\n",
             "\tCALL q 0 0\n"),
       "ERROR (line 11): q is not declared\nERROR (line 18): v is not declared\nERROR (line 20): r is not declared\n",
       0},
  };
}

// All but the last case end with status 0, since a semantic message does not stop the translation.
// The last case has a syntax error after the final dot and gives 1, but its program text is still
// expected.
std::vector<e2e_case> use_errors() {
  // A refused operand loses only its own load, and the operator stays: "x := y + 1" with y
  // undeclared leaves LIT 1, ADD, STO 1 1, and "x := p" with a procedure p leaves the store alone.
  // The expected texts therefore record unbalanced code on purpose. In
  // message_lines_before_else_and_end the refused "k := 1" empties the then part, so JFALSE a1 is
  // followed directly by JMP a2.
  return {
      // A name in an expression: its own line; a call: its ")"; an
      // assignment: the token after the expression. A refused assignment
      // drops its expression's code too.
      {"message_lines", "kelc",
       "in/out x;\n"
       "begin\n"
       "  z := y\n"
       "    +\n"
       "    w\n"
       "  ;\n"
       "  q(\n"
       "  )\n"
       "end.\n",
       frame(0, "", ""),
       "ERROR (line 3): y is not declared\nERROR (line 5): w is not declared\n"
       "ERROR (line 6): z is not declared\nERROR (line 8): q is not declared\n",
       0},
      {"message_lines_before_else_and_end", "kelc",
       "in/out x;\n"
       "const k = 3;\n"
       "begin\n"
       "  if x then k := 1\n"
       "  else x := u + 1;\n"
       "  z := y\n"
       "end\n"
       ".\n",
       frame(0, "", "\tLOAD 1 1\n\tJFALSE a1\n\tJMP a2\na1:\n\tLIT 1\n\tADD\n\tSTO 1 1\na2:\n"),
       "ERROR (line 5): k is not a variable\nERROR (line 5): u is not declared\n"
       "ERROR (line 6): y is not declared\nERROR (line 7): z is not declared\n",
       0},
      {"errors_by_kind", "kelc",
       "in/out x;\n"
       "const c = 2;\n"
       "proc p; x := 1;\n"
       "begin\n"
       "  p := 1;\n"
       "  x := p;\n"
       "  c();\n"
       "  x();\n"
       "  c := 1\n"
       "end.\n",
       frame(0, "p:\n\tLIT 1\n\tSTO 2 1\n\tRET\n", "\tSTO 1 1\n"),
       "ERROR (line 5): p is not a variable\nERROR (line 6): p is not a variable\n"
       "ERROR (line 7): c is not a procedure\nERROR (line 8): x is not a procedure\n"
       "ERROR (line 10): c is not a variable\n",
       0},
      {"undeclared_operand", "kelc", "in/out x; x := y + 1.", frame(0, "", "\tLIT 1\n\tADD\n\tSTO 1 1\n"),
       "ERROR (line 1): y is not declared\n", 0},
      // The expression's names are resolved before the target.
      {"undeclared_both_sides", "kelc", "in/out x; z := y.", frame(0, "", ""),
       "ERROR (line 1): y is not declared\nERROR (line 1): z is not declared\n", 0},
      {"names_differ_by_case", "kelc", "IN/OUT x; BEGIN X := 1 END.", frame(0, "", ""),
       "ERROR (line 1): X is not declared\n", 0},
      {"error_then_text_after_final_dot", "kelc", "in/out x; x := y. x", frame(0, "", "\tSTO 1 1\n"),
       "ERROR (line 1): y is not declared\nSYNTACTIC ERROR (Line 1): syntax error, unexpected ID, expecting $end\n"
       " 1 syntactic errors occured\n",
       1},
  };
}

}  // namespace

// These lines stand outside the unnamed namespace but can still call its functions, as both are in
// one source file. The second argument is a vector here; cases_kelc_basic.cpp passes plain arrays
// as well.
E2E_CASES(KelcPrograms, programs());
E2E_CASES(KelcDeclarations, declarations());
E2E_CASES(KelcUseErrors, use_errors());
