// What every grammar symbol carries on the parse stack, and the type of the
// translation actions that compute it.
#pragma once

#include <cstdint>

#include "frontend/symbols.h"

// Where a symbol's text lies in the source: bytes [begin, end), from its
// first token's first byte to its last token's last. A symbol derived from
// no token (an empty production) has none.
constexpr std::uint64_t no_place = UINT64_MAX;
struct source_range {
  std::uint64_t begin = no_place;
  std::uint64_t end = no_place;
};

// A few plain numbers; what `mark` and `operation` mean belongs to the
// translation, which sets them.
struct semantic_value {
  std::uint64_t mark = 0;       // where the symbol's code begins
  symbol text = no_symbol;      // an ID's or NUM's text
  std::uint32_t operation = 0;  // an operator's instruction
#ifdef KELC_DESCRIBE
  // Only the recording build (describe/) carries it: the compilers
  // themselves never need it, and a wider stack entry would cost them.
  source_range range;
#endif
};

// The action of one production: rhs[0] is $1 (an action point inside a
// production reads the symbols before it below rhs[0]). `result` arrives
// holding the engine's default for $$.
using action_fn = void (*)(semantic_value* rhs, semantic_value& result);

// What the translation does as a token is shifted: `value` arrives with
// the token's text (if it carries one) and nothing else.
using token_fn = void (*)(int code, semantic_value& value);
