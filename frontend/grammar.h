// The grammars, written as text: the full language's (kelc, kelc-proc)
// and kelc-basic's reduced one. The table generator derives each one's
// parse tables and engine from it at build time.
#pragma once

#include <span>

// Where an operator-like token should end a construct instead of extending
// it: in the state that completes `production`, these tokens reduce.
struct reduce_preference {
  const char* production;  // as written in the production list
  const char* tokens;      // token names separated by blanks
};

// Symbols are numbered: the terminals of frontend/tokens.h, then the
// nonterminals in the order given here ("$accept" first).
struct grammar_text {
  std::span<const char* const> nonterminals;
  // "lhs: rhs ..." in rule-number order, from rule 1 ("$accept: ... $end").
  std::span<const char* const> productions;
  // Every other shift/reduce conflict is settled by shifting.
  std::span<const reduce_preference> preferences;
};

const grammar_text& full_grammar();

// No header, no procedures: constants, variables and one statement.
const grammar_text& basic_grammar();
