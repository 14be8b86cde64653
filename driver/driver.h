// The driver: runs one compile of a source file with a given compiler.
//
// A compiler is described by a `compiler` value: its parse tables (with the
// actions bound to its productions) and its name table. The three are in
// driver/compilers.h; each program's main is one call:
//
//   int main(int argc, char** argv) { return run_compiler(kelc_compiler, argc, argv); }
#pragma once

#include "frontend/parse_tables.h"
#include "translation/name_table.h"

struct compiler {
  const parse_tables* tables;  // its grammar, with the action of each rule
  const name_table* names;     // where its actions declare and look up names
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
