// Derives a grammar's parse tables from its text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/grammar.h"
#include "frontend/parse_tables.h"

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
// of the grammar. Aborts if the grammar text is malformed or needs a
// lookahead to choose between two reductions: the grammars are ours, not
// user input.
parse_table_data build_parse_tables(const grammar_text& grammar);
