// The parse engine: runs a grammar's tables over the scanner's tokens and
// calls the translation action of every production it reduces.
#pragma once

#include "frontend/grammar.h"
#include "frontend/semantic_value.h"

extern int yychar;   // the lookahead token code, no_token for none
extern int yynerrs;  // syntax errors reported by the last parse

constexpr int no_token = -2;
constexpr int parse_stack_size = 200;

// Chooses the tables and actions the next yyparse runs, and what it does
// with each token it shifts (nothing if null).
void set_translation(const parse_tables& tables, token_fn on_shift = nullptr);

// 0: accepted; 1: syntax error; 2: the parse stack was exhausted.
int yyparse();

// No tables, no lookahead, no errors counted: as at process start.
void parser_reset();
