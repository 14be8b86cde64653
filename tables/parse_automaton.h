// The LR(0) automaton the parse tables are read from, as the table builder
// found it, for reports (kelrun --automaton): each state's items and the
// grammar's rules as symbol numbers. Its tables are exactly those
// build_parse_tables makes from the same grammar.
#pragma once

#include <vector>

#include "tables/parse_table_builder.h"

// A production with a dot in its right side: `dot` symbols read so far.
struct lr_item {
  int rule;
  int dot;
  auto operator<=>(const lr_item&) const = default;
};

struct parse_automaton {
  parse_table_data tables;
  std::vector<std::vector<int>> rhs;        // by rule number (entry 0 empty): the right side's symbols
  std::vector<std::vector<lr_item>> items;  // by state: kernel and closure, sorted
};

parse_automaton build_parse_automaton(const grammar_text& grammar);
