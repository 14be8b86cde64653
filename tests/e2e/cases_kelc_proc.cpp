// kelc-proc: one name table for the whole program. Every name is declared
// once, stays visible after its procedure ends, and a use from a shallower
// block than the declaring one writes an empty level difference.
#include <string>

#include "tests/e2e/e2e_case.h"
#include "tests/e2e/run.h"

namespace {

const char* const frame_no_vars = "\tCALL aGamma 1 0\n\tJMP 0\n";

const e2e_case cases[] = {
    {"worked_example", "kelc-proc", fixture("kelc-proc-worked-example.kel"),
     "\tCALL aGamma 1 1\n\tJMP 0\n"
     "p:\n\tLOAD 2 1\n\tLIT 2\n\tADD\n\tSTO 0 1\n\tLOAD 0 1\n\tSTO 1 1\n\tRET\n"
     "aGamma:\n\tLIT 1\n\tSTO 1 1\n\tCALL p 0 1\n"
     "\tLOAD 0 1\n\tLIT 2\n\tGT\n\tJFALSE a1\n\tLOAD 0 1\n\tSTO 1 1\n\tJMP a2\n"
     "a1:\n\tLIT 0\n\tSTO 1 1\na2:\n\tRET\n",
     "", 0},

    // r in q in p; s beside p. Every call is found; from a block shallower
    // than the callee's declaring block the level difference is empty.
    {"calls_from_every_depth", "kelc-proc",
     "in/out x;\n"
     "proc p;\n"
     "  var a, b;\n"
     "  proc q;\n"
     "    var c;\n"
     "    proc r;\n"
     "      p();\n"
     "    begin p(); r() end;\n"
     "  begin p(); q() end;\n"
     "proc s;\n"
     "  begin p(); q(); r() end;\n"
     "begin p(); q(); r(); s() end.\n",
     std::string(frame_no_vars) + "r:\n\tCALL p 3 2\n\tRET\n"
                                  "q:\n\tCALL p 2 2\n\tCALL r 0 0\n\tRET\n"
                                  "p:\n\tCALL p 1 2\n\tCALL q 0 1\n\tRET\n"
                                  "s:\n\tCALL p 1 2\n\tCALL q 0 1\n\tCALL r  0\n\tRET\n"
                                  "aGamma:\n\tCALL p 0 2\n\tCALL q  1\n\tCALL r  0\n\tCALL s 0 0\n\tRET\n",
     "", 0},

    // Each kind of declaration clashing with a name of another level, with
    // the line each report carries; the reports run together on one line.
    {"duplicates_across_levels_and_their_lines", "kelc-proc",
     "in/out a, b;\n"  // 1
     "const c = 1,\n"  // 2
     "  a = 2,\n"      // 3: before a comma, the comma's line
     "  b = 3\n"       // 4
     ";\n"             // 5: last of a list, the line of the ;
     "var d, b,\n"     // 6
     "  c\n"           // 7
     ";\n"             // 8
     "proc d;\n"       // 9
     "  var e\n"       // 10
     "  ;\n"           // 11: procedure with var: the ; ending the section
     "  e := 1;\n"     // 12
     "proc c;\n"       // 13
     "\n"              // 14
     "  a := 2;\n"     // 15: procedure without var: the next token
     "begin a := c; z() end.\n",
     std::string("\tCALL aGamma 1 1\n\tJMP 0\n") + "d:\n\tLIT 1\n\tSTO 0 1\n\tRET\n"
                                                   "c:\n\tLIT 2\n\tSTO 2 1\n\tRET\n"
                                                   "aGamma:\n\tLIT 1\n\tSTO 1 1\n\tRET\n",
     "ERROR: (line 3): a is already declared"
     "ERROR: (line 5): b is already declared"
     "ERROR: (line 6): b is already declared"
     "ERROR: (line 8): c is already declared"
     "ERROR: (line 11): d is already declared"
     "ERROR: (line 15): c is already declared"
     "ERROR (line 16): z is not declared\n",
     0},

    // An undeclared call carries the line of its ), a name in an
    // expression its own line, an assignment the line of the token after it.
    {"use_errors_and_their_lines", "kelc-proc",
     "in/out x;\n"
     "begin x := 1;\n"
     "  q(\n"
     "  );\n"
     "  y := x +\n"
     "    w\n"
     "\n"
     "end.\n",
     std::string(frame_no_vars) + "aGamma:\n\tLIT 1\n\tSTO 1 1\n\tRET\n",
     "ERROR (line 4): q is not declared\n"
     "ERROR (line 6): w is not declared\n"
     "ERROR (line 8): y is not declared\n",
     0},

    // Refused constructs leave no text; the assignment around a refused
    // expression keeps its store.
    {"wrong_kind_of_name", "kelc-proc",
     "in/out x;\n"
     "const c = 3;\n"
     "proc p;\n"
     "  x := 1;\n"
     "begin c := 1; p := 2; x := p; c(); x() end.\n",
     std::string(frame_no_vars) + "p:\n\tLIT 1\n\tSTO 2 1\n\tRET\naGamma:\n\tSTO 1 1\n\tRET\n",
     "ERROR (line 5): c is not a variable\n"
     "ERROR (line 5): p is not a variable\n"
     "ERROR (line 5): p is not a variable\n"
     "ERROR (line 5): c is not a procedure\n"
     "ERROR (line 5): x is not a procedure\n",
     0},

    // No forward declarations: p cannot call q, but q can call p.
    {"call_of_a_later_procedure", "kelc-proc",
     "in/out x;\n"
     "proc p;\n"
     "  q();\n"
     "proc q;\n"
     "  p();\n"
     "q().\n",
     std::string(frame_no_vars) + "p:\n\tRET\nq:\n\tCALL p 1 0\n\tRET\naGamma:\n\tCALL q 0 0\n\tRET\n",
     "ERROR (line 3): q is not declared\n", 0},

    {"names_differ_by_case", "kelc-proc", "in/out x, X;\nX := x.\n",
     std::string(frame_no_vars) + "aGamma:\n\tLOAD 1 1\n\tSTO 1 2\n\tRET\n", "", 0},
};

}  // namespace

E2E_CASES(KelcProc, cases);
