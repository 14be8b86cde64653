// The driver: runs one compile of a source file with a given compiler.
//
// A compiler is described by a `compiler` value: its name, its parse
// tables (with the actions bound to its productions) and the grammar they
// are built from, and its name table. The three are in driver/compilers.h;
// each program's main is one call:
//
//   int main(int argc, char** argv) { return run_compiler(kelc_compiler, argc, argv); }
#pragma once

#include "frontend/grammar.h"
#include "frontend/parse_tables.h"
#include "translation/name_table.h"

// How a compiler's name table is laid out: one table per static level, a
// block's names forgotten when it ends (kelc), or one for the whole
// program (kelc-proc, kelc-basic).
enum class table_layout { per_level, one_table };

struct compiler {
  const char* name;                  // the program's own: "kelc", "kelc-proc", "kelc-basic"
  const parse_tables* tables;        // its grammar, with the action of each rule
  const grammar_text& (*grammar)();  // the productions the tables are built from, as written
  const name_table* names;           // where its actions declare and look up names
  table_layout layout;               // what `names` keeps, for tools that show it
};

// Compiles the source named by argv[1] as the program named by argv[0]
// does and returns the exit status. The program text goes to standard
// output (or where output_to_descriptor sent it), the diagnostics to
// standard error. A fatal scanner condition ends the process with status 2.
int run_compiler(const compiler& chosen, int argc, char** argv);

// Puts every piece of global state back as at process start, so that a
// harness can compile several sources in one process. The programs
// themselves never call it.
void reset_compiler();
