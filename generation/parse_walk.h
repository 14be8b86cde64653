// A breadth-first walk over a compiler's LR automaton, run on its parse
// tables exactly as the engine runs them (a shift where the state has one,
// else its default reduction, else a syntax error; a state that reads
// nothing reduces at once), from the shortest inputs up. It finds, for
// each state, production and error state, the shortest token string whose
// parse enters, reduces or errs in it: what the generator writes to reach
// them, and what the coverage count calls reachable.
#pragma once

#include <optional>
#include <vector>

#include "driver/compilers.h"
#include "tables/parse_automaton.h"

using terminal_string = std::vector<int>;  // parse-table terminals, end_terminal only last

struct parse_walk {
  parse_table_data tables;
  std::vector<const char*> productions;  // by rule number - 1, as the grammar writes them
  // By state: the shortest input whose parse enters it (state 0: empty).
  std::vector<std::optional<terminal_string>> entering;
  // By rule number (entry 0 unused): the shortest input whose parse reduces it.
  std::vector<std::optional<terminal_string>> reducing;
  // By state: the shortest input that ends in a syntax error there, its
  // last terminal the one refused.
  std::vector<std::optional<terminal_string>> failing;
  // The same, with a token refused rather than the end of input.
  std::vector<std::optional<terminal_string>> failing_on_token;
};

// Built once per grammar, on first use; not thread-safe on first use.
const parse_walk& walk_of(const compiler& chosen);

// The terminals the scanner can deliver: those with a text (token_text.h).
const std::vector<int>& deliverable_terminals();
