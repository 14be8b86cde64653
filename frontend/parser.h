// The parse engine: runs a grammar's engine (generated from its tables,
// see frontend/parse_engine.h) over the scanner's tokens; it calls the
// translation action of every production it reduces.
#pragma once

#include "frontend/parse_tables.h"
#include "frontend/semantic_value.h"

extern int yychar;   // the lookahead token code, no_token for none
extern int yynerrs;  // syntax errors reported by the last parse

constexpr int no_token = -2;
constexpr int parse_stack_size = 200;

// Chooses the tables, and so the engine and actions, the next yyparse runs:
// tables that kelc-tables wrote, with their engine (`parse` is set).
void set_translation(const parse_tables& tables);

// 0: accepted; 1: syntax error; 2: the parse stack was exhausted.
int yyparse();

// No tables, no lookahead, no errors counted: as at process start.
void parser_reset();
