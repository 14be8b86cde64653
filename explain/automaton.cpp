/*
 * Describes a grammar's automaton in three stages, each resting on the one before: the moves come
 * from the items, the lookaheads are found by following those moves, and the conflicts need both.
 * Along the way the moves, reductions and missing shifts are compared with the parse tables, and a
 * mismatch aborts the process. The result keeps a pointer to the grammar, which must therefore
 * outlive it.
 */
#include "explain/automaton.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "explain/lookaheads.h"

namespace {

[[noreturn]] void disagree(const char* what, int state) {
  std::fprintf(stderr, "the automaton disagrees with its tables: %s in state %d\n", what, state);
  std::abort();
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> all;
  for (std::string word; in >> word;) all.push_back(word);
  return all;
}

// Each state's kernel, which tells it apart from every other state.
std::map<std::vector<lr_item>, int> states_by_kernel(const parse_automaton& lr) {
  // The whole kernel is the key, in the order of the state's items; a lookup with the same items
  // in another order finds nothing.
  std::map<std::vector<lr_item>, int> states;
  for (std::size_t s = 0; s < lr.items.size(); ++s) {
    std::vector<lr_item> kernel;
    for (const lr_item& i : lr.items[s])
      if (automaton::kernel(i)) kernel.push_back(i);
    states[kernel] = static_cast<int>(s);
  }
  return states;
}

class describer {
 public:
  explicit describer(const grammar_text& grammar) : a_{&grammar, build_parse_automaton(grammar), {}, {}, {}} {}

  automaton describe() {
    find_moves();
    a_.lookaheads = lalr_lookaheads(a_.lr, [this](int s, int symbol) { return target(s, symbol); });
    for (int s = 0; s < a_.state_count(); ++s) find_conflicts(s);
    // This moves a_ out, so a describer can describe only once.
    return std::move(a_);
  }

 private:
  int target(int s, int symbol) const {
    for (const automaton_move& m : a_.moves[static_cast<std::size_t>(s)])
      if (m.symbol == symbol) return m.to;
    disagree("no move on a symbol after a dot", s);
  }

  // The LR(0) moves, from the items.
  void find_moves() {
    std::map<std::vector<lr_item>, int> states = states_by_kernel(a_.lr);
    int symbols = static_cast<int>(a_.lr.tables.symbol_names.size());
    for (int s = 0; s < a_.state_count(); ++s) {
      std::vector<automaton_move>& moves = a_.moves.emplace_back();
      for (int symbol = 0; symbol < symbols; ++symbol) {
        std::vector<lr_item> kernel;
        // Moving the dot over `symbol` in each item that has it next gives the kernel of the state
        // the move leads to. A completed item yields -1, which equals no symbol, so it adds
        // nothing.
        for (const lr_item& i : a_.lr.items[static_cast<std::size_t>(s)])
          if (a_.after_dot(i) == symbol) kernel.push_back({i.rule, i.dot + 1});
        if (!kernel.empty()) moves.push_back({symbol, states.at(kernel)});
      }
      check_moves(s);
    }
  }

  // Every move the tables make is one of the automaton's; only a shift
  // may be missing (a preference removed it: see find_conflicts).
  void check_moves(int s) const {
    const parse_table_data& t = a_.lr.tables;
    int symbols = static_cast<int>(t.symbol_names.size());
    const std::vector<automaton_move>& moves = a_.moves[static_cast<std::size_t>(s)];
    for (int symbol = 0; symbol < symbols; ++symbol) {
      // Terminals are numbered before nonterminals, and each table has its own row width. With 10
      // terminals and 5 nonterminals, state 2 finds terminal 3 at shift[23] and symbol 12 at
      // go[12], from 2 * 5 + 12 - 10.
      std::size_t at = symbol < t.terminal_count
                           ? static_cast<std::size_t>(s * t.terminal_count + symbol)
                           : static_cast<std::size_t>(s * t.nonterminal_count + symbol - t.terminal_count);
      int table = symbol < t.terminal_count ? t.shift[at] : t.go[at];
      auto move = std::find_if(moves.begin(), moves.end(), [&](const automaton_move& m) { return m.symbol == symbol; });
      int to = move == moves.end() ? -1 : move->to;
      if (table != to && (table >= 0 || symbol >= t.terminal_count)) disagree("another move", s);
    }
  }

  // The rule of the first item with its dot at the end, or 0 if there is none. The start rule 1 is
  // passed over, as completing it accepts rather than reduces.
  int completed_rule(int s) const {
    for (const lr_item& i : a_.lr.items[static_cast<std::size_t>(s)])
      if (a_.after_dot(i) < 0 && i.rule != 1) return i.rule;
    return 0;
  }

  // The grammar's preference that ends `rule` before `terminal`, or -1.
  int preference(int rule, int terminal) const {
    const grammar_text& g = *a_.grammar;
    for (std::size_t p = 0; p < g.preferences.size(); ++p) {
      // The production and the rule are compared word by word, so differences in spacing do not
      // matter.
      std::vector<std::string> tokens = words(g.preferences[p].tokens);
      if (words(g.preferences[p].production) == words(a_.rule_text(rule)) &&
          std::find(tokens.begin(), tokens.end(), a_.name(terminal)) != tokens.end())
        return static_cast<int>(p);
    }
    return -1;
  }

  void find_conflicts(int s) {
    const parse_table_data& t = a_.lr.tables;
    std::vector<shift_reduce_conflict>& found = a_.conflicts.emplace_back();
    int rule = completed_rule(s);
    if (rule != (s == t.accept_state ? 1 : t.default_rule[static_cast<std::size_t>(s)]) && rule != 0)
      disagree("another reduction", s);
    for (const automaton_move& m : a_.moves[static_cast<std::size_t>(s)]) {
      if (m.symbol >= a_.terminal_count()) continue;
      int table = t.shift[static_cast<std::size_t>(s * t.terminal_count + m.symbol)];
      int p = rule == 0 ? -1 : preference(rule, m.symbol);
      // A shift must be missing exactly when a preference removed it. In a state with no rule to
      // reduce, p is -1, so a missing shift there aborts.
      if ((table < 0) != (p >= 0)) disagree("a shift the preferences do not explain", s);
      // A preference alone makes no conflict: the token must also be a lookahead of the rule.
      if (rule == 0 || !follows(s, rule, m.symbol)) continue;
      found.push_back({m.symbol, m.to, rule, table >= 0, p});
    }
  }

  bool follows(int s, int rule, int terminal) const {
    const std::vector<lr_item>& items = a_.lr.items[static_cast<std::size_t>(s)];
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].rule != rule || a_.after_dot(items[i]) >= 0) continue;
      const std::vector<int>& tokens = a_.lookaheads[static_cast<std::size_t>(s)][i];
      // binary_search needs the tokens in ascending order.
      return std::binary_search(tokens.begin(), tokens.end(), terminal);
    }
    return false;
  }

  automaton a_;
};

}  // namespace

int automaton::after_dot(const lr_item& item) const {
  const std::vector<int>& rhs = lr.rhs[static_cast<std::size_t>(item.rule)];
  return item.dot >= 0 && item.dot < static_cast<int>(rhs.size()) ? rhs[static_cast<std::size_t>(item.dot)] : -1;
}

std::string automaton::item_text(const lr_item& item) const {
  std::string text = name(lr.tables.rule_lhs[static_cast<std::size_t>(item.rule)]) + ":";
  const std::vector<int>& rhs = lr.rhs[static_cast<std::size_t>(item.rule)];
  // The loop runs one past the last symbol so that a dot at the end is written too: for symbols a
  // b, dot 2 gives "a b .", while dot -1 matches no position.
  for (std::size_t i = 0; i <= rhs.size(); ++i) {
    if (static_cast<int>(i) == item.dot) text += " .";
    if (i < rhs.size()) text += " " + name(rhs[i]);
  }
  return text;
}

int automaton::conflict_count() const {
  int count = 0;
  for (const std::vector<shift_reduce_conflict>& c : conflicts) count += static_cast<int>(c.size());
  return count;
}

automaton describe_automaton(const grammar_text& grammar) { return describer(grammar).describe(); }
