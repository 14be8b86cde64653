// kelc-basic: constants, variables and one statement, one flat name table,
// every variable at level 0.
#include <string>
#include <vector>

#include "tests/e2e/e2e_case.h"
#include "tests/e2e/nesting.h"
#include "tests/e2e/run.h"

namespace {

const std::string count_line = " 1 syntactic errors occured\n";

std::string syntax_error(int line, const std::string& message) {
  return "SYNTACTIC ERROR (Line " + std::to_string(line) + "): syntax error, unexpected " + message + "\n" + count_line;
}

std::string exhausted(int line) { return "SYNTACTIC ERROR (Line " + std::to_string(line) + "): memory exhausted\n"; }

std::string program(int vars, const std::string& code) {
  return "\tCALL aGamma 1 " + std::to_string(vars) + "\n\tJMP 0\naGamma:\n" + code + "\tRET\n";
}

std::string repeat(const std::string& text, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += text;
  return all;
}

// "v1, v2, ..., vn"
std::string var_list(int n) {
  std::string list;
  for (int i = 1; i <= n; ++i) list += (i > 1 ? ", v" : "v") + std::to_string(i);
  return list;
}

// "c1 = 1, c2 = 2, ..., cn = n"
std::string const_list(int n) {
  std::string list;
  for (int i = 1; i <= n; ++i) list += (i > 1 ? ", c" : "c") + std::to_string(i) + " = " + std::to_string(i);
  return list;
}

std::string block_of(int statements) { return "var x;\nbegin x := 1" + repeat("; x := 1", statements - 1) + " end.\n"; }

std::string chain_of(int operators) { return "var x;\nx := 1" + repeat(" + 1", operators) + ".\n"; }

const std::string start_of_statement = "expecting BEGN or IF or WHILE or ID";

const e2e_case syntax_cases[] = {
    {"header", "kelc-basic", "in/out x;\nbegin x := 1 end.\n", "", syntax_error(1, "INOUT, " + start_of_statement), 1},
    {"procedure", "kelc-basic", "var x;\nproc p;\nx := 1;\nbegin x := 1 end.\n", "",
     syntax_error(2, "PROC, " + start_of_statement), 1},
    {"call", "kelc-basic", "var x;\nbegin\n  p()\nend.\n", "", syntax_error(3, "OPEN, expecting ASSIGN"), 1},
    {"name_alone", "kelc-basic", "var x;\nx.\n", "", syntax_error(2, "DOT, expecting ASSIGN"), 1},
    {"two_statements_without_block", "kelc-basic", "var x;\nx := 1;\nx := 2.\n", "",
     syntax_error(2, "SEMICOLON, expecting DOT"), 1},
    {"missing_full_stop", "kelc-basic", "var x;\nbegin x := 1 end\n", "", syntax_error(3, "$end, expecting DOT"), 1},
    {"empty_input", "kelc-basic", "", "", syntax_error(1, "$end, " + start_of_statement), 1},
    {"empty_block", "kelc-basic", "begin end.\n", "", syntax_error(1, "END, " + start_of_statement), 1},
    {"semicolon_before_end", "kelc-basic", "var x;\nbegin x := 1; end.\n", "",
     syntax_error(2, "END, " + start_of_statement), 1},
    {"missing_then", "kelc-basic", "var x;\nif x x := 1.\n", "", syntax_error(2, "ID"), 1},
    {"missing_do", "kelc-basic", "var x;\nwhile x x := 1.\n", "", syntax_error(2, "ID"), 1},
    {"unclosed_parenthesis", "kelc-basic", "var x;\nx := (1 + 2.\n", "", syntax_error(2, "DOT"), 1},
    {"names_without_comma", "kelc-basic", "var x y;\n", "", syntax_error(1, "ID, expecting SEMICOLON"), 1},
    {"comma_without_name", "kelc-basic", "var x,;\n", "", syntax_error(1, "SEMICOLON, expecting ID"), 1},
    {"constant_without_name", "kelc-basic", "const 1 = 2;\n", "", syntax_error(1, "NUM, expecting ID"), 1},
    {"constant_with_assign", "kelc-basic", "const c := 1;\n", "", syntax_error(1, "ASSIGN, expecting EQ"), 1},
    {"constant_from_name", "kelc-basic", "const c = x;\n", "", syntax_error(1, "ID, expecting NUM"), 1},
    {"constant_list_unclosed", "kelc-basic", "const c = 1 var x;\n", "", syntax_error(1, "VAR, expecting SEMICOLON"),
     1},
    {"mod_is_a_name", "kelc-basic", "var x;\nbegin x := 7 mod 2 end.\n", "", syntax_error(2, "ID, expecting END"), 1},
    {"no_unary_minus", "kelc-basic", "var x;\nx := -1.\n", "",
     syntax_error(2, "SUB, expecting OPEN or NUM or ID or NOT"), 1},
    {"sections_out_of_order", "kelc-basic", "var x;\nconst c = 1;\n", "",
     syntax_error(2, "CONST, " + start_of_statement), 1},
    {"section_repeated", "kelc-basic", "var x;\nvar y;\n", "", syntax_error(2, "VAR, " + start_of_statement), 1},
    {"parenthesised_target", "kelc-basic", "var x;\n(x) := 1.\n", "", syntax_error(2, "OPEN, " + start_of_statement),
     1},
    // The program text is written when the . is read, before the error.
    {"text_after_full_stop", "kelc-basic", "var x;\nx := 1..\n", program(1, "\tLIT 1\n\tSTO 0 1\n"),
     syntax_error(2, "DOT, expecting $end"), 1},
    // A duplicate's report has no line end: the syntax error follows on it.
    {"duplicate_then_syntax_error", "kelc-basic", "var a, a;\nx := 1 +.\n", "",
     "ERROR: (line 1): a is already declared" + syntax_error(2, "DOT, expecting OPEN or NUM or ID or NOT"), 1},
};

// The parse stack's limits, each list at the top of the program.
const e2e_case stack_cases[] = {
    {"variables_66", "kelc-basic", "var " + var_list(66) + ";\nv66 := 1.\n", program(66, "\tLIT 1\n\tSTO 0 66\n"), "",
     0},
    {"variables_67", "kelc-basic", "var " + var_list(67) + ";\nv67 := 1.\n", "", exhausted(1), 1},
    {"constants_39", "kelc-basic", "const " + const_list(39) + ";\nvar x;\nx := c39.\n",
     program(1, "\tLIT 39\n\tSTO 0 1\n"), "", 0},
    {"constants_40", "kelc-basic", "const " + const_list(40) + ";\nvar x;\nx := c40.\n", "", exhausted(1), 1},
    {"statements_97", "kelc-basic", block_of(97), program(1, repeat("\tLIT 1\n\tSTO 0 1\n", 97)), "", 0},
    {"statements_98", "kelc-basic", block_of(98), "", exhausted(2), 1},
    {"operators_96", "kelc-basic", chain_of(96),
     program(1, repeat("\tLIT 1\n", 97) + repeat("\tADD\n", 96) + "\tSTO 0 1\n"), "", 0},
    {"operators_97", "kelc-basic", chain_of(97), "", exhausted(2), 1},
};

// Nesting, the statement alone in the program: the largest depth that fits,
// and one more.
struct nesting_shape {
  const char* name;
  int largest;
  std::string (*source)(int n);
  std::string (*code)(int n);
};

const std::string store_x = "\tLIT 1\n\tSTO 0 1\n";

const nesting_shape nesting_shapes[] = {
    {"parentheses", 192, [](int n) { return "var x; x := " + repeat("(", n) + "1" + repeat(")", n) + "."; },
     [](int) { return store_x; }},
    {"nots", 193, [](int n) { return "var x; x := " + repeat("not ", n) + "1."; },
     [](int n) { return "\tLIT 1\n" + repeat("\tNOT\n", n) + "\tSTO 0 1\n"; }},
    {"blocks", 193, [](int n) { return "var x; " + repeat("begin ", n) + "x := 1" + repeat(" end", n) + "."; },
     [](int) { return store_x; }},
    {"ifs", 64, [](int n) { return "var x; " + repeat("if 1 then ", n) + "x := 1."; },
     [](int n) { return nested_ifs_code(n, store_x); }},
    {"whiles", 64, [](int n) { return "var x; " + repeat("while 1 do ", n) + "x := 1."; },
     [](int n) { return nested_whiles_code(n, store_x); }},
    {"else_if_chain", 38, [](int n) { return "var x; " + repeat("if 1 then x := 1 else ", n) + "x := 1."; },
     [](int n) { return else_if_chain_code(n, store_x); }},
};

std::vector<e2e_case> nesting_cases() {
  std::vector<e2e_case> cases;
  for (const nesting_shape& s : nesting_shapes) {
    std::string name = std::string("nested_") + s.name + "_";
    cases.push_back(
        {name + std::to_string(s.largest), "kelc-basic", s.source(s.largest), program(1, s.code(s.largest)), "", 0});
    cases.push_back({name + std::to_string(s.largest + 1), "kelc-basic", s.source(s.largest + 1), "", exhausted(1), 1});
  }
  return cases;
}

const e2e_case translation_cases[] = {
    {"worked_example", "kelc-basic", fixture("kelc-basic-worked-example.kel"),
     program(2,
             "\tLIT 0\n\tSTO 0 1\n\tLIT 0\n\tSTO 0 2\n"
             "a3:\n\tLOAD 0 1\n\tLIT 10\n\tLT\n\tJFALSE a4\n"
             "\tLOAD 0 1\n\tLIT 2\n\tEQ\n\tNOT\n\tJFALSE a1\n"
             "\tLOAD 0 2\n\tLOAD 0 1\n\tLIT 2\n\tMULT\n\tADD\n\tSTO 0 2\n\tJMP a2\n"
             "a1:\n\tLOAD 0 2\n\tLIT 1\n\tSUB\n\tLIT 2\n\tLIT 10\n\tGT\n\tMULT\n\tSTO 0 2\n"
             "a2:\n\tLOAD 0 1\n\tLIT 1\n\tADD\n\tSTO 0 1\n\tJMP a3\na4:\n"),
     "", 0},

    // Nothing declared: the frame alone, and the refused assignment leaves
    // no text.
    {"nothing_declared", "kelc-basic", "x := 1.", program(0, ""), "ERROR (line 1): x is not declared\n", 0},

    // Duplicates run together on one line; a constant cannot be assigned;
    // every use of an undeclared name is reported, as a search enters
    // nothing. Refused names and assignments contribute no text.
    {"semantic_errors", "kelc-basic", "const c = 1;\nvar x, c, x;\nbegin\n  x := c;\n  c := 2;\n  x := y + y\nend.\n",
     program(1, "\tLIT 1\n\tSTO 0 1\n\tADD\n\tSTO 0 1\n"),
     "ERROR: (line 2): c is already declared"
     "ERROR: (line 2): x is already declared"
     "ERROR (line 5): c is not a variable\n"
     "ERROR (line 6): y is not declared\n"
     "ERROR (line 6): y is not declared\n",
     0},

    // A rejected name takes no offset.
    {"offset_after_duplicate", "kelc-basic", "var a, a, b;\nb := a.\n", program(2, "\tLOAD 0 1\n\tSTO 0 2\n"),
     "ERROR: (line 1): a is already declared", 0},

    // The line of each report: a name before a comma, the comma's line;
    // the last name of a list, the line of the token after it; a name in
    // an expression, its own line; an assignment, the token after it.
    {"message_lines", "kelc-basic",
     "const a = 1, a = 2,\n"
     "  b = 3, b = 4\n"
     ";\n"
     "var x, a\n"
     ";\n"
     "begin\n"
     "  x := a + b +\n"
     "    y;\n"
     "  z := x\n"
     "end.\n",
     program(1, "\tLIT 1\n\tLIT 3\n\tADD\n\tADD\n\tSTO 0 1\n"),
     "ERROR: (line 1): a is already declared"
     "ERROR: (line 3): b is already declared"
     "ERROR: (line 5): a is already declared"
     "ERROR (line 8): y is not declared\n"
     "ERROR (line 10): z is not declared\n",
     0},

    // Refused assignments inside control statements leave their parts
    // empty; the jumps and labels around them stay. Before an else, the
    // line is that of the else.
    {"refused_statements_in_control", "kelc-basic",
     "const c = 5;\n"
     "var x;\n"
     "while x do\n"
     "  if x then z := 1\n"
     "  else c := 2.\n",
     program(1, "a3:\n\tLOAD 0 1\n\tJFALSE a4\n\tLOAD 0 1\n\tJFALSE a1\n\tJMP a2\na1:\na2:\n\tJMP a3\na4:\n"),
     "ERROR (line 5): z is not declared\nERROR (line 5): c is not a variable\n", 0},

    {"names_differ_by_case", "kelc-basic", "var X, x;\nbegin X := 1; x := 2 end.\n",
     program(2, "\tLIT 1\n\tSTO 0 1\n\tLIT 2\n\tSTO 0 2\n"), "", 0},

    // A constant is written by its value, a literal as written.
    {"leading_zeros", "kelc-basic", "const z = 007, o = 000;\nvar x;\nbegin x := z; x := 007; x := o; x := 000 end.\n",
     program(1, "\tLIT 7\n\tSTO 0 1\n\tLIT 007\n\tSTO 0 1\n\tLIT 0\n\tSTO 0 1\n\tLIT 000\n\tSTO 0 1\n"), "", 0},

    // Beyond the 32-bit range a constant keeps its exact decimal value.
    {"large_constants", "kelc-basic",
     "const m = 2147483647, b = 2147483648, w = 4294967296,\n"
     "  h = 99999999999999999999999, l = 0002147483648, z = 0000000000000;\n"
     "var x;\n"
     "begin x := m; x := b; x := w; x := h; x := l; x := z end.\n",
     program(1,
             "\tLIT 2147483647\n\tSTO 0 1\n\tLIT 2147483648\n\tSTO 0 1\n\tLIT 4294967296\n\tSTO 0 1\n"
             "\tLIT 99999999999999999999999\n\tSTO 0 1\n\tLIT 2147483648\n\tSTO 0 1\n\tLIT 0\n\tSTO 0 1\n"),
     "", 0},

    // Grouping: operators group to the right with one priority; not takes
    // the chain except before and/or; else goes with the nearest if.
    {"grouping", "kelc-basic",
     "var a, b, c, x;\n"
     "begin\n"
     "  x := not a and b;\n"
     "  x := not a + b;\n"
     "  x := a - b - c;\n"
     "  x := not a + b and c;\n"
     "  x := a * b + c;\n"
     "  if a then if b then x := 1 else x := 2\n"
     "end.\n",
     program(4,
             "\tLOAD 0 1\n\tNOT\n\tLOAD 0 2\n\tAND\n\tSTO 0 4\n"
             "\tLOAD 0 1\n\tLOAD 0 2\n\tADD\n\tNOT\n\tSTO 0 4\n"
             "\tLOAD 0 1\n\tLOAD 0 2\n\tLOAD 0 3\n\tSUB\n\tSUB\n\tSTO 0 4\n"
             "\tLOAD 0 1\n\tLOAD 0 2\n\tLOAD 0 3\n\tAND\n\tADD\n\tNOT\n\tSTO 0 4\n"
             "\tLOAD 0 1\n\tLOAD 0 2\n\tLOAD 0 3\n\tADD\n\tMULT\n\tSTO 0 4\n"
             "\tLOAD 0 1\n\tJFALSE a3\n"
             "\tLOAD 0 2\n\tJFALSE a1\n\tLIT 1\n\tSTO 0 4\n\tJMP a2\na1:\n\tLIT 2\n\tSTO 0 4\na2:\na3:\n"),
     "", 0},

    // Labels are taken as constructs are completed: inner first, one for
    // an if without else, two for a while; a9 is followed by a10.
    {"label_numbering", "kelc-basic",
     "var i, j;\n"
     "begin\n"
     "  while i < 2 do\n"
     "    while j < 3 do j := j + 1;\n"
     "  if i then i := 0;\n"
     "  while j do j := 0;\n"
     "  if 1 then if 1 then if 1 then i := 1\n"
     "end.\n",
     program(2,
             "a3:\n\tLOAD 0 1\n\tLIT 2\n\tLT\n\tJFALSE a4\n"
             "a1:\n\tLOAD 0 2\n\tLIT 3\n\tLT\n\tJFALSE a2\n\tLOAD 0 2\n\tLIT 1\n\tADD\n\tSTO 0 2\n\tJMP a1\na2:\n"
             "\tJMP a3\na4:\n"
             "\tLOAD 0 1\n\tJFALSE a5\n\tLIT 0\n\tSTO 0 1\na5:\n"
             "a6:\n\tLOAD 0 2\n\tJFALSE a7\n\tLIT 0\n\tSTO 0 2\n\tJMP a6\na7:\n"
             "\tLIT 1\n\tJFALSE a10\n\tLIT 1\n\tJFALSE a9\n\tLIT 1\n\tJFALSE a8\n\tLIT 1\n\tSTO 0 1\na8:\na9:\na10:\n"),
     "", 0},
};

}  // namespace

E2E_CASES(KelcBasicSyntax, syntax_cases);
E2E_CASES(KelcBasicStack, stack_cases);
E2E_CASES(KelcBasicNesting, nesting_cases());
E2E_CASES(KelcBasic, translation_cases);

TEST(WriteError, KelcBasicReportsAFullDevice) {
  temp_file source("var x;\nx := 1.\n");
  run_request request;
  request.program = "kelc-basic";
  request.args = {source.path()};
  request.out = stdout_mode::full;
  request.argv0 = "./basic";
  run_result r = run_program(request);
  EXPECT_EQ(r.err, "./basic: write error: No space left on device\n");
  EXPECT_EQ(r.status, 2);
}
