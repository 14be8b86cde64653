// The reduced grammar of kelc-basic: no header, no procedures.
#pragma once

#include <span>

#include "frontend/grammar.h"

const grammar_text& basic_grammar();

// Which action each of its productions runs, those of
// translation/bindings.h's statement_bindings aside.
std::span<const action_binding> basic_bindings();

// Its tables and actions, derived at build time from the two above.
extern const parse_tables basic_tables;
