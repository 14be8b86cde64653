// What every grammar symbol carries on the parse stack, and the type of the
// translation actions that compute it.
#pragma once

#include <cstdint>
#include <string>

// Handle of a piece of generated code; what it refers to belongs to the
// translation. 0 is no code.
using code_ref = std::uint64_t;

// A token's text (for the tokens that carry one), and the code a
// nonterminal's action built.
struct semantic_value {
  std::string text;
  code_ref code = 0;
};

// The action of one production: rhs[0] is $1 (an action point inside a
// production reads the symbols before it below rhs[0]). `result` arrives
// holding the engine's default for $$.
using action_fn = void (*)(semantic_value* rhs, semantic_value& result);
