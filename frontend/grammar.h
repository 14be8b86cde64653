// A grammar written as text, and the parse tables derived from it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frontend/semantic_value.h"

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

// Which translation action a production runs, named by the production's
// text exactly as the grammar writes it. The table generator resolves the
// texts to rule numbers and stops the build on a text that names no
// production, a production bound twice, or one left unbound; the action
// names it writes into the tables are checked by the compiler.
struct action_binding {
  const char* production;
  const char* action;  // declared in translation/actions.h; null: $$ stays $1
};

// The tables as flat arrays, compiled into each program by the table
// generator, with the engine it writes from them as code: the engine
// follows the tables, which the syntax-error messages and the tests read.
struct parse_tables {
  int state_count;
  int terminal_count;
  int nonterminal_count;
  int accept_state;  // entered by shifting "$end": the parse is done
  const char* const* symbol_names;
  const std::int16_t* rule_lhs;      // by rule number; entry 0 unused
  const std::int16_t* rule_length;   // by rule number; entry 0 unused
  const std::int16_t* shift;         // [state * terminal_count + terminal]: target, or -1
  const std::int16_t* go;            // [state * nonterminal_count + nonterminal]
  const std::int16_t* default_rule;  // per state: taken for every terminal not shifted; 0 none
  const std::uint8_t* reads;         // per state: 1 if it shifts anything, so needs a token
  int (*parse)();                    // the engine, its actions bound; null if built at run time

  int shift_target(int state, int terminal) const { return shift[state * terminal_count + terminal]; }
  int goto_state(int state, int lhs) const { return go[state * nonterminal_count + lhs - terminal_count]; }
};

// What the builder produces: the arrays the tables point into.
struct parse_table_data {
  int state_count = 0;
  int terminal_count = 0;
  int nonterminal_count = 0;
  int accept_state = -1;
  std::vector<std::string> symbol_names;
  std::vector<std::int16_t> rule_lhs;
  std::vector<std::int16_t> rule_length;
  std::vector<std::int16_t> shift;
  std::vector<std::int16_t> go;
  std::vector<std::int16_t> default_rule;
  std::vector<std::uint8_t> reads;
  std::vector<const char*> name_pointers;

  // Valid while this object lives and is not changed; without an engine.
  parse_tables view();
};

// LR(0) item sets, one default reduction per state and the preferences
// above. Aborts if the grammar text is malformed or needs a lookahead to
// choose between two reductions: the grammars are ours, not user input.
parse_table_data build_parse_tables(const grammar_text& grammar);
