// The parse engine: runs a grammar's tables over the scanner's tokens and
// calls the translation action of every production it reduces.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/grammar.h"

// Handle of a piece of generated code; what it refers to belongs to the
// translation. 0 is no code.
using code_ref = std::uint64_t;

// The value every grammar symbol carries: a token's text (ID and NUM), and
// the code a nonterminal's action built.
struct semantic_value {
  std::string text;
  code_ref code = 0;
};

// rhs[0] is $1. `result` arrives holding the engine's default for $$.
using action_fn = void (*)(int rule, semantic_value* rhs, semantic_value& result);

extern int yychar;   // the lookahead token code, -2 for none
extern int yynerrs;  // syntax errors reported by the last parse

constexpr int parse_stack_size = 200;

// Chooses the tables and actions the next yyparse runs.
void set_translation(const parse_tables& tables, action_fn action);

// 0: accepted; 1: syntax error; 2: the parse stack was exhausted.
int yyparse();
