// What every grammar symbol carries on the parse stack, and the type of the
// translation actions that compute it.
#pragma once

#include <cstdint>

#include "frontend/symbols.h"

// A few plain numbers; what `mark` and `operation` mean belongs to the
// translation, which sets them.
struct semantic_value {
  std::uint64_t mark = 0;       // where the symbol's code begins
  symbol text = no_symbol;      // an ID's or NUM's text
  std::uint32_t operation = 0;  // an operator's instruction
};

// The action of one production: rhs[0] is $1 (an action point inside a
// production reads the symbols before it below rhs[0]). `result` arrives
// holding the engine's default for $$.
using action_fn = void (*)(semantic_value* rhs, semantic_value& result);

// What the translation does as a token is shifted: `value` arrives with
// the token's text (if it carries one) and nothing else.
using token_fn = void (*)(int code, semantic_value& value);
