// Which action each production runs. kelc and kelc-proc run the same
// actions over different name tables; kelc-basic's grammar shares the
// statements and expressions.
#pragma once

#include <span>

#include "frontend/grammar.h"

// Statements, expressions and operators: the same texts in both grammars.
std::span<const action_binding> statement_bindings();

// The other productions of the full grammar.
std::span<const action_binding> full_bindings();
