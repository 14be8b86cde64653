// The shared main, and what each program supplies to it.
#pragma once

// Chooses the program's parse tables and translation actions.
void setup_compiler();

// Compiles the source named by argv[1] and returns the exit status.
int run_compiler(int argc, char** argv);

// Puts every piece of global state back as at process start, so that a
// harness can compile several sources in one process. Each program
// supplies reset_translation for its own name table; the programs
// themselves never call these.
void reset_translation();
void reset_compiler();
