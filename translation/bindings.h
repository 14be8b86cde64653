// Which action each production runs. kelc and kelc-proc run the same
// actions over different name tables; kelc-basic's grammar shares the
// statements and expressions.
#pragma once

#include <span>

// Which translation action a production runs, named by the production's
// text exactly as the grammar (frontend/grammar.cpp) writes it. The table
// generator resolves the texts to rule numbers and stops the build on a
// text that names no production, a production bound twice, or one left
// unbound; the action names it writes into the tables are checked by the
// compiler.
struct action_binding {
  const char* production;
  const char* action;  // declared in translation/actions.h; null: $$ stays $1
};

// Statements, expressions and operators: the same texts in both grammars.
std::span<const action_binding> statement_bindings();

// The other productions of the full grammar.
std::span<const action_binding> full_bindings();

// The other productions of kelc-basic's grammar.
std::span<const action_binding> basic_bindings();
