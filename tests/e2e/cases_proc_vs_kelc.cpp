// kelc and kelc-proc on the same sources: kelc's names live per level and
// vanish with their procedure, kelc-proc's are unique in the whole program
// and stay visible. Each row runs both programs; the first rows show where
// they must agree.
#include <string>
#include <vector>

#include "tests/e2e/e2e_case.h"
#include "tests/e2e/run.h"

namespace {

struct outcome {
  std::string out;
  std::string err;
  int status;
};

struct contrast {
  std::string name;
  std::string source;
  outcome kelc;
  outcome proc;
};

const std::string frame0 = "\tCALL aGamma 1 0\n\tJMP 0\n";

const std::string unique_names_out =
    "\tCALL aGamma 1 1\n\tJMP 0\n"
    "double:\n\tLOAD 2 1\n\tLIT 2\n\tMULT\n\tSTO 0 1\n\tLOAD 0 1\n\tSTO 2 2\n\tRET\n"
    "aGamma:\n\tLIT 0\n\tSTO 0 1\n"
    "a3:\n\tLOAD 0 1\n\tLIT 3\n\tLT\n\tJFALSE a4\n\tCALL double 0 1\n"
    "\tLOAD 1 2\n\tLIT 10\n\tGT\n\tJFALSE a1\n\tLIT 1\n\tSTO 1 1\n\tJMP a2\n"
    "a1:\n\tLOAD 1 1\n\tLIT 1\n\tADD\n\tSTO 1 1\n"
    "a2:\n\tLOAD 0 1\n\tLIT 1\n\tADD\n\tSTO 0 1\n\tJMP a3\na4:\n\tRET\n";

// Constants are written by value; beyond the 32-bit range the exact
// decimal value is kept, like a literal's without its leading zeros.
const std::string constant_values_source =
    "in/out x;\n"
    "const m = 2147483647, b = 2147483648, w = 4294967296,\n"
    "  h = 99999999999999999999999, z = 0000, l = 0002147483648, s = 007;\n"
    "begin x := m; x := b; x := w; x := h; x := z; x := l; x := s end.\n";
const std::string constant_values_out =
    frame0 + "aGamma:\n" +
    "\tLIT 2147483647\n\tSTO 1 1\n\tLIT 2147483648\n\tSTO 1 1\n\tLIT 4294967296\n\tSTO 1 1\n"
    "\tLIT 99999999999999999999999\n\tSTO 1 1\n\tLIT 0\n\tSTO 1 1\n\tLIT 2147483648\n\tSTO 1 1\n"
    "\tLIT 7\n\tSTO 1 1\n\tRET\n";

const contrast rows[] = {
    // Where every name is unique and used in its scope, the two agree.
    {"unique_names_agree", fixture("kelc-proc-unique-names.kel"), {unique_names_out, "", 0}, {unique_names_out, "", 0}},

    {"constant_values_agree", constant_values_source, {constant_values_out, "", 0}, {constant_values_out, "", 0}},

    // kelc: a new main variable hiding the header's. kelc-proc: refused (at
    // the line of the ;), so b alone is counted and a is the header's.
    {"header_variable_redeclared_in_main",
     "in/out a;\nvar b, a\n;\na := a + b.\n",
     {"\tCALL aGamma 1 2\n\tJMP 0\naGamma:\n\tLOAD 0 2\n\tLOAD 0 1\n\tADD\n\tSTO 0 2\n\tRET\n", "", 0},
     {"\tCALL aGamma 1 1\n\tJMP 0\naGamma:\n\tLOAD 1 1\n\tLOAD 0 1\n\tADD\n\tSTO 1 1\n\tRET\n",
      "ERROR: (line 3): a is already declared", 0}},

    // kelc-proc: q's x is p's x; y takes the number the refused x would
    // have had, and q's count is 1.
    {"same_variable_in_sibling_procedures",
     "in/out r;\n"
     "proc p;\n"
     "  var x;\n"
     "  x := 1;\n"
     "proc q;\n"
     "  var x, y;\n"
     "  begin x := 2; y := 3 end;\n"
     "begin p(); q() end.\n",
     {frame0 + "p:\n\tLIT 1\n\tSTO 0 1\n\tRET\nq:\n\tLIT 2\n\tSTO 0 1\n\tLIT 3\n\tSTO 0 2\n\tRET\n"
               "aGamma:\n\tCALL p 0 1\n\tCALL q 0 2\n\tRET\n",
      "", 0},
     {frame0 + "p:\n\tLIT 1\n\tSTO 0 1\n\tRET\nq:\n\tLIT 2\n\tSTO 0 1\n\tLIT 3\n\tSTO 0 1\n\tRET\n"
               "aGamma:\n\tCALL p 0 1\n\tCALL q 0 1\n\tRET\n",
      "ERROR: (line 6): x is already declared", 0}},

    // The variable p is entered before the procedure p. kelc: the procedure
    // is still callable from the main block. kelc-proc: the procedure's name
    // is refused, and p is the variable everywhere.
    {"procedure_variable_named_like_procedure",
     "in/out x;\n"
     "proc p;\n"
     "  var p;\n"
     "  begin p := 1; p() end;\n"
     "begin p(); x := p end.\n",
     {frame0 + "p:\n\tLIT 1\n\tSTO 0 1\n\tRET\naGamma:\n\tCALL p 0 1\n\tSTO 1 1\n\tRET\n",
      "ERROR (line 4): p is not a procedure\nERROR (line 5): p is not a variable\n", 0},
     {frame0 + "p:\n\tLIT 1\n\tSTO 0 1\n\tRET\naGamma:\n\tLOAD  1\n\tSTO 1 1\n\tRET\n",
      "ERROR: (line 3): p is already declared"
      "ERROR (line 4): p is not a procedure\nERROR (line 5): p is not a procedure\n",
      0}},

    // A finished procedure's constant and variable in the main block:
    // gone in kelc; found in kelc-proc, with an empty level difference.
    {"finished_procedure_names_in_main",
     "in/out x;\n"
     "proc p;\n"
     "  const k = 7;\n"
     "  var u, a;\n"
     "  a := k;\n"
     "begin a := k; x := a end.\n",
     {frame0 + "p:\n\tLIT 7\n\tSTO 0 2\n\tRET\naGamma:\n\tSTO 1 1\n\tRET\n",
      "ERROR (line 6): k is not declared\nERROR (line 6): a is not declared\n"
      "ERROR (line 6): a is not declared\n",
      0},
     {frame0 + "p:\n\tLIT 7\n\tSTO 0 2\n\tRET\naGamma:\n\tLIT 7\n\tSTO  2\n\tLOAD  2\n\tSTO 1 1\n\tRET\n", "", 0}},

    // kelc-proc reads p's b in q with q's own operands: difference 0.
    {"sibling_procedure_variable",
     "in/out x;\n"
     "proc p;\n"
     "  var a, b;\n"
     "  b := 1;\n"
     "proc q;\n"
     "  x := b;\n"
     "q().\n",
     {frame0 + "p:\n\tLIT 1\n\tSTO 0 2\n\tRET\nq:\n\tSTO 2 1\n\tRET\naGamma:\n\tCALL q 0 0\n\tRET\n",
      "ERROR (line 6): b is not declared\n", 0},
     {frame0 + "p:\n\tLIT 1\n\tSTO 0 2\n\tRET\nq:\n\tLOAD 0 2\n\tSTO 2 1\n\tRET\naGamma:\n\tCALL q 0 0\n\tRET\n", "",
      0}},

    // kelc: the constant hides the main variable inside p. kelc-proc:
    // the constant is refused and v stays the main variable.
    {"constant_named_like_outer_variable",
     "in/out x;\n"
     "var v;\n"
     "proc p;\n"
     "  const v = 5;\n"
     "  x := v;\n"
     "begin v := 2; p() end.\n",
     {"\tCALL aGamma 1 1\n\tJMP 0\np:\n\tLIT 5\n\tSTO 2 1\n\tRET\n"
      "aGamma:\n\tLIT 2\n\tSTO 0 1\n\tCALL p 0 0\n\tRET\n",
      "", 0},
     {"\tCALL aGamma 1 1\n\tJMP 0\np:\n\tLOAD 1 1\n\tSTO 2 1\n\tRET\n"
      "aGamma:\n\tLIT 2\n\tSTO 0 1\n\tCALL p 0 0\n\tRET\n",
      "ERROR: (line 4): v is already declared", 0}},

    // q is nested in p: kelc cannot see it from the main block; kelc-proc
    // calls it with the level difference 1 - 2 written as the empty text.
    {"nested_procedure_called_from_main",
     "in/out x;\n"
     "proc p;\n"
     "  proc q;\n"
     "    var v;\n"
     "    x := 1;\n"
     "  q();\n"
     "q().\n",
     {frame0 + "q:\n\tLIT 1\n\tSTO 3 1\n\tRET\np:\n\tCALL q 0 1\n\tRET\naGamma:\n\tRET\n",
      "ERROR (line 7): q is not declared\n", 0},
     {frame0 + "q:\n\tLIT 1\n\tSTO 3 1\n\tRET\np:\n\tCALL q 0 1\n\tRET\naGamma:\n\tCALL q  1\n\tRET\n", "", 0}},

    // kelc: the inner p is a new procedure one level down and hides the
    // outer one in the outer's statement. kelc-proc: the inner name is
    // refused (line of the token after its declarations), its code is
    // still written, and p() in the outer p calls the outer p itself.
    {"nested_procedure_named_like_outer",
     "in/out x;\n"
     "proc p;\n"
     "  proc p;\n"
     "    x := 1;\n"
     "  p();\n"
     "p().\n",
     {frame0 + "p:\n\tLIT 1\n\tSTO 3 1\n\tRET\np:\n\tCALL p 0 0\n\tRET\naGamma:\n\tCALL p 0 0\n\tRET\n", "", 0},
     {frame0 + "p:\n\tLIT 1\n\tSTO 3 1\n\tRET\np:\n\tCALL p 1 0\n\tRET\naGamma:\n\tCALL p 0 0\n\tRET\n",
      "ERROR: (line 4): p is already declared", 0}},
};

std::vector<e2e_case> both_programs() {
  std::vector<e2e_case> cases;
  for (const contrast& r : rows) {
    cases.push_back({r.name + "_kelc", "kelc", r.source, r.kelc.out, r.kelc.err, r.kelc.status});
    cases.push_back({r.name + "_kelc_proc", "kelc-proc", r.source, r.proc.out, r.proc.err, r.proc.status});
  }
  return cases;
}

const std::vector<e2e_case> cases = both_programs();

}  // namespace

E2E_CASES(ProcVsKelc, cases);

// Both programs report a failed write of the program text under the name
// they were invoked by.
TEST(WriteError, KelcAndKelcProcReportAFullDevice) {
  temp_file source("in/out x; x := 1.");
  for (const char* program : {"kelc", "kelc-proc"}) {
    run_request request;
    request.program = program;
    request.args = {source.path()};
    request.out = stdout_mode::full;
    request.argv0 = std::string("renamed-") + program;
    run_result r = run_program(request);
    EXPECT_EQ(r.err, std::string("renamed-") + program + ": write error: No space left on device\n") << program;
    EXPECT_EQ(r.status, 2) << program;
  }
}
