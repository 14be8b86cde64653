// The programs that reach, one by one, what the coverage count counts,
// each with its purpose. Each list is made for one compiler (its grammar,
// its messages) and is the same on every call.
#pragma once

#include <vector>

#include "driver/compilers.h"
#include "generation/generated_program.h"

// From the walk over the automaton (generation/parse_walk.h): a syntax
// error in every error state (the shortest input that reaches the state,
// then a token it refuses), errors after the final `.`, and, for each
// state entered and production reduced that those leave out, the shortest
// input that enters or reduces it.
std::vector<generated_program> automaton_programs(const compiler& chosen);

// Every message of the compiler: not declared, not a variable, not a
// procedure, already declared; kelc's hiding through several levels and
// names that vanish when their procedure ends; kelc-proc's one table, and a
// procedure called from outside the block that declares it.
std::vector<generated_program> message_programs(const compiler& chosen);

// The scanner's corners: every byte value, CR, `"` as a blank, both comment
// forms (a line comment at the very end without its newline, comments and
// newlines wherever a token may stand), keywords in any case, long names,
// numbers beyond 32 and 64 bits and with leading zeros, and sources whose
// tokens cross the reader's block and buffer sizes.
std::vector<generated_program> scanner_programs(const compiler& chosen);

// Each construct that nests, nested to exactly the depth that fills the
// parse stack, and one deeper (the depths asked of the compiler through
// describe(), not counted here).
std::vector<generated_program> nesting_programs(const compiler& chosen);
