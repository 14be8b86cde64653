// A grammar written as text, and the parse tables derived from it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Where an operator-like token should end a construct instead of extending
// it: in the state that completes `production`, these tokens reduce.
struct reduce_preference {
  const char* production;  // as written in the production list
  const char* tokens;      // token names separated by blanks
};

// Symbols are numbered: "$end", "error", "$undefined", the tokens in code
// order, then the nonterminals in the order given here ("$accept" first).
struct grammar_text {
  std::span<const char* const> nonterminals;
  // "lhs: rhs ..." in rule-number order, from rule 1 ("$accept: ... $end").
  std::span<const char* const> productions;
  // Every other shift/reduce conflict is settled by shifting.
  std::span<const reduce_preference> preferences;
};

struct parse_state {
  std::vector<std::int16_t> shift;  // per terminal: target state, or -1
  std::vector<std::int16_t> go;     // per nonterminal: state after reducing to it
  int default_rule = 0;             // taken for every terminal not shifted; 0 none
  bool reads = false;               // has a shift, so needs a lookahead token
};

struct parse_tables {
  std::vector<std::string> symbol_names;
  int terminal_count = 0;
  std::vector<int> rule_lhs;     // by rule number; entry 0 unused
  std::vector<int> rule_length;  // by rule number; entry 0 unused
  std::vector<parse_state> states;
  int accept_state = -1;

  int goto_state(int state, int lhs) const { return states[state].go[lhs - terminal_count]; }
};

// LR(0) item sets, one default reduction per state and the preferences
// above. Aborts if the grammar text is malformed or needs a lookahead to
// choose between two reductions: the grammars are ours, not user input.
parse_tables build_parse_tables(const grammar_text& grammar);
