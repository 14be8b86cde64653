// The programs kelcheck runs: first those that reach, one by one, what the
// coverage count counts (every production, automaton state, error state,
// message, instruction kind and scanner corner), then random programs
// from the grammar.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "driver/compilers.h"
#include "generation/generated_program.h"

// The same (chosen, seed, count) gives the same programs on every machine:
// the generator draws from its own PRNG (generation/random.h) with its own
// range reduction, never from std:: distributions. The first programs cover
// what coverage counts as far as `count` allows; the rest are random
// programs from the grammar, mostly valid (names declared before use).
// Not thread-safe: it asks the compiler through describe() (the stack's
// limits).
std::vector<generated_program> generate_programs(const compiler& chosen, std::uint64_t seed, std::size_t count);
