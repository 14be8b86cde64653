/*
 * Turns a grammar's text into LR(0) parse tables. The builder first numbers the symbols, then
 * reads the productions as lists of those numbers, so an unknown name aborts at once. Building
 * finds the states by following moves from the start item, applies the grammar's preferences by
 * deleting shifts, and last flattens the per-state rows into the arrays of the result. States,
 * kernels and item sets share one numbering, which is also what the shift and go entries refer to.
 * The report variant runs the same build and then copies out the rules and item sets, which
 * flattening leaves in place.
 */
#include "tables/parse_table_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "frontend/tokens.h"
#include "tables/parse_automaton.h"

namespace {

struct rule {
  int lhs;
  std::vector<int> rhs;
};

// One state's row before flattening. A default_rule of 0 means no item is complete here, which
// works because real rules start at 1.
struct parse_state {
  std::vector<std::int16_t> shift;  // per terminal: target state, or -1
  std::vector<std::int16_t> go;     // per nonterminal
  int default_rule = 0;
  bool reads = false;
};

using item = lr_item;

using item_set = std::vector<item>;  // sorted

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "bad grammar: %s\n", what.c_str());
  std::abort();
}

class table_builder {
 public:
  explicit table_builder(const grammar_text& grammar) {
    name_symbols(grammar);
    read_productions(grammar);
  }

  parse_table_data build(const grammar_text& grammar) {
    collect_states();
    for (const reduce_preference& p : grammar.preferences) apply(p);
    return flatten();
  }

  // What a report shows beside the tables; after build.
  void describe(parse_automaton& automaton) const {
    for (const rule& r : rules_) automaton.rhs.push_back(r.rhs);
    automaton.items = item_sets_;
  }

 private:
  // The order fixes the numbering: terminals take 0 to terminal_count - 1 and nonterminals follow.
  // Telling the two apart elsewhere is a single comparison with terminal_count, and "$end" has to
  // be symbol 0 for add_move to find the accepting state.
  void name_symbols(const grammar_text& grammar) {
    std::vector<std::string>& names = tables_.symbol_names;
    names.assign(std::begin(reserved_terminal_names), std::end(reserved_terminal_names));
    for (const token_info& t : token_table) names.push_back(t.name);
    tables_.terminal_count = static_cast<int>(names.size());
    for (const char* n : grammar.nonterminals) names.push_back(n);
  }

  int symbol(const std::string& name) const {
    const std::vector<std::string>& names = tables_.symbol_names;
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) fail("unknown symbol " + name);
    return static_cast<int>(it - names.begin());
  }

  // "lhs: a b c" into a rule; rule numbers start at 1.
  void read_productions(const grammar_text& grammar) {
    // An empty rule holds place 0, so that an index into rules_ is the rule number.
    rules_.push_back({});
    for (const char* text : grammar.productions) {
      std::istringstream words(text);
      std::string lhs;
      words >> lhs;
      if (lhs.empty() || lhs.back() != ':') fail(text);
      lhs.pop_back();
      rule r{symbol(lhs), {}};
      // A terminal cannot stand on the left side.
      if (r.lhs < tables_.terminal_count) fail(text);
      for (std::string word; words >> word;) r.rhs.push_back(symbol(word));
      rules_.push_back(r);
      tables_.rule_lhs.push_back(static_cast<std::int16_t>(r.lhs));
      tables_.rule_length.push_back(static_cast<std::int16_t>(r.rhs.size()));
    }
    // The loop appended from rule 1 on; the 0 put in front lines both arrays up with rules_.
    tables_.rule_lhs.insert(tables_.rule_lhs.begin(), 0);
    tables_.rule_length.insert(tables_.rule_length.begin(), 0);
  }

  int rule_number(const std::string& production) const {
    std::istringstream words(production);
    std::string lhs;
    words >> lhs;
    lhs.pop_back();
    std::vector<int> rhs;
    for (std::string word; words >> word;) rhs.push_back(symbol(word));
    for (size_t r = 1; r < rules_.size(); ++r)
      if (rules_[r].lhs == symbol(lhs) && rules_[r].rhs == rhs) return static_cast<int>(r);
    fail("no production " + production);
  }

  // The symbol the item waits for, or -1 when its whole right side has been read.
  int after_dot(const item& i) const {
    const std::vector<int>& rhs = rules_[i.rule].rhs;
    return i.dot < static_cast<int>(rhs.size()) ? rhs[i.dot] : -1;
  }

  // Adds, for each nonterminal after a dot, its rules with the dot at 0. The vector grows while it
  // is walked, so added items are expanded in turn; `added` lets a nonterminal in once, which ends
  // the loop on recursive rules.
  item_set closure(item_set items) const {
    std::vector<bool> added(tables_.symbol_names.size());
    for (size_t i = 0; i < items.size(); ++i) {
      int next = after_dot(items[i]);
      // A complete item gives -1, which this test also catches before it could index `added`.
      if (next < tables_.terminal_count || added[next]) continue;
      added[next] = true;
      for (size_t r = 1; r < rules_.size(); ++r)
        if (rules_[r].lhs == next) items.push_back({static_cast<int>(r), 0});
    }
    std::sort(items.begin(), items.end());
    return items;
  }

  // The state with this kernel, given the next free number if it is new. Kernels must come sorted,
  // since the map compares them as sequences.
  int state_of(const item_set& kernel) {
    auto [it, fresh] = states_.try_emplace(kernel, static_cast<int>(kernels_.size()));
    if (fresh) kernels_.push_back(kernel);
    return it->second;
  }

  // The canonical LR(0) collection, numbered in the order states are found.
  void collect_states() {
    state_of({{1, 0}});
    // add_move appends newly found kernels to kernels_ during the loop, which ends when no state
    // leads to a new one. Row s is pushed in step s, so states_list_ and item_sets_ keep the
    // numbering of kernels_.
    for (size_t s = 0; s < kernels_.size(); ++s) {
      item_set items = closure(kernels_[s]);
      item_sets_.push_back(items);
      parse_state state;
      state.shift.assign(static_cast<size_t>(tables_.terminal_count), -1);
      state.go.assign(tables_.symbol_names.size() - static_cast<size_t>(tables_.terminal_count), -1);
      for (int sym = 0; sym < static_cast<int>(tables_.symbol_names.size()); ++sym) add_move(items, sym, state);
      for (const item& i : items) {
        if (after_dot(i) >= 0) continue;
        // Shifts beside one complete item are accepted: the reduction is then what remains for
        // terminals without a shift. Two complete items would need a lookahead to choose.
        if (state.default_rule != 0) fail("two reductions in one state");
        state.default_rule = i.rule;
      }
      states_list_.push_back(std::move(state));
    }
  }

  // Moves the dot over `sym` in each item that waits for it. The items are sorted and each dot
  // grows by one, so the kernel comes out sorted as state_of needs.
  void add_move(const item_set& items, int sym, parse_state& state) {
    item_set kernel;
    for (const item& i : items)
      if (after_dot(i) == sym) kernel.push_back({i.rule, i.dot + 1});
    if (kernel.empty()) return;
    int to = state_of(kernel);
    if (sym >= tables_.terminal_count) {
      state.go[sym - tables_.terminal_count] = static_cast<std::int16_t>(to);
      return;
    }
    state.shift[sym] = static_cast<std::int16_t>(to);
    state.reads = true;
    if (sym == 0) {  // "$end" after the start symbol
      if (tables_.accept_state >= 0 && tables_.accept_state != to) fail("two accepting states");
      tables_.accept_state = to;
    }
  }

  // Makes the reduction win over shifting the given tokens, in each state that reduces by that
  // production. With the shift set to -1 the default rule applies. Runs after all states are
  // found, so states and item sets stay as they were.
  void apply(const reduce_preference& p) {
    int r = rule_number(p.production);
    std::istringstream words(p.tokens);
    std::vector<int> tokens;
    for (std::string word; words >> word;) tokens.push_back(symbol(word));
    for (parse_state& state : states_list_) {
      if (state.default_rule != r) continue;
      for (int t : tokens) state.shift[t] = -1;
      // If the dropped tokens were the state's last shifts, it no longer reads.
      state.reads = std::any_of(state.shift.begin(), state.shift.end(), [](int s) { return s >= 0; });
    }
  }

  // Lays the rows end to end: with 10 terminals, the shift of state 3 on terminal 4 is at 3 * 10 +
  // 4 = 34. Moves tables_ out, so a builder can build once.
  parse_table_data flatten() {
    parse_table_data& t = tables_;
    t.state_count = static_cast<int>(states_list_.size());
    t.nonterminal_count = static_cast<int>(t.symbol_names.size()) - t.terminal_count;
    for (const parse_state& state : states_list_) {
      t.shift.insert(t.shift.end(), state.shift.begin(), state.shift.end());
      t.go.insert(t.go.end(), state.go.begin(), state.go.end());
      t.default_rule.push_back(static_cast<std::int16_t>(state.default_rule));
      t.reads.push_back(state.reads ? 1 : 0);
    }
    return std::move(t);
  }

  parse_table_data tables_;
  std::vector<parse_state> states_list_;
  std::vector<rule> rules_;
  std::map<item_set, int> states_;
  std::vector<item_set> kernels_;
  std::vector<item_set> item_sets_;  // by state: kernel and closure
};

}  // namespace

parse_tables parse_table_data::view() {
  // Rebuilt on each call, as the pointers refer to the strings of this very object.
  name_pointers.clear();
  for (const std::string& name : symbol_names) name_pointers.push_back(name.c_str());
  return {
      state_count,        terminal_count, nonterminal_count, accept_state,        name_pointers.data(), rule_lhs.data(),
      rule_length.data(), shift.data(),   go.data(),         default_rule.data(), reads.data(),         nullptr};
}

parse_table_data build_parse_tables(const grammar_text& grammar) {
  table_builder builder(grammar);
  return builder.build(grammar);
}

parse_automaton build_parse_automaton(const grammar_text& grammar) {
  table_builder builder(grammar);
  parse_automaton automaton{builder.build(grammar), {}, {}};
  // Has to follow build, which fills the item sets.
  builder.describe(automaton);
  return automaton;
}
