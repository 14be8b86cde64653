// kelrun's views of the compilers at work, instead of a run:
//
//   kelrun [--proc | --basic] --explain[=names|=json] SOURCE
//   kelrun [--proc | --basic] --automaton | --automaton=dot [SOURCE]
//
// --explain compiles SOURCE as that compiler does (SOURCE - is standard
// input) and writes the compile step by step, or with =names the name
// table after each change (explain/compile_trace.h), or with =json the
// steps as the playground's compiler view reads them, each with what it
// changed (explain/steps_json.h); the compile's
// diagnostics are in it, standard error has only kelrun's own, and the
// status is the compiler's. --automaton writes the automaton of
// that compiler's grammar, as a report or for Graphviz; --automaton=dot
// SOURCE draws only the states the compile of SOURCE passed through
// (explain/automaton_dot.h).
#pragma once

#include "kelrun/command_line.h"

// Does what `request` asks; returns the exit status.
int explain_command(const explain_request& request);
