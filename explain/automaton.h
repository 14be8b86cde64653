// A grammar's automaton as a report shows it: the builder's LR(0) states
// and tables (tables/parse_automaton.h), each state's moves before the
// grammar's preferences removed any, the lookahead tokens of every
// reduction, and the shift/reduce conflicts with how the tables settle
// them.
//
// The tables reduce by a state's one rule on every token the state does
// not shift; the lookahead tokens are those that can follow where the
// rule is reduced (LALR(1)). A conflict is a token in both: the tables
// shift it unless a preference of the grammar removed the shift.
#pragma once

#include <string>
#include <vector>

#include "frontend/grammar.h"
#include "tables/parse_automaton.h"

struct automaton_move {
  int symbol;
  int to;
};

struct shift_reduce_conflict {
  int terminal;
  int shift_to;    // where the shift would go
  int rule;        // the rule the state reduces by
  bool shifted;    // how the tables settle it
  int preference;  // the grammar's preference that made it a reduction, else -1
};

struct automaton {
  const grammar_text* grammar;
  parse_automaton lr;
  // By state.
  std::vector<std::vector<automaton_move>> moves;             // every shift and goto, by symbol
  std::vector<std::vector<std::vector<int>>> lookaheads;      // per item of lr.items: terminals
  std::vector<std::vector<shift_reduce_conflict>> conflicts;  // by terminal

  const std::string& name(int symbol) const { return lr.tables.symbol_names[static_cast<std::size_t>(symbol)]; }
  int terminal_count() const { return lr.tables.terminal_count; }
  int state_count() const { return lr.tables.state_count; }
  // The symbol after the item's dot, or -1 at its end.
  int after_dot(const lr_item& item) const;
  // A kernel item: one with a symbol read, or the start item.
  static bool kernel(const lr_item& item) { return item.dot > 0 || item.rule == 1; }
  // "lhs: rhs" with the dot shown, or without (dot < 0).
  std::string item_text(const lr_item& item) const;
  std::string rule_text(int rule) const { return item_text({rule, -1}); }
  int conflict_count() const;
};

// Aborts if the automaton disagrees with the tables built with it: the
// grammars are ours, and a report must not show what the tables do not do.
automaton describe_automaton(const grammar_text& grammar);
