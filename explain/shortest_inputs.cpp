/*
 * Finds shortest runs of terminals by relaxation, in two passes. The first settles what each
 * grammar symbol costs in terminals; the second uses those costs as the lengths of the automaton's
 * moves and works outward from state 0 until no state's input gets shorter. Moves missing from the
 * shift table are left out, so the inputs follow the tables as the parser uses them. A separate
 * step spells such a run as source text.
 */
#include "explain/shortest_inputs.h"

#include <optional>

#include "frontend/scanner_rules.h"
#include "frontend/tokens.h"

namespace {

using terminals = std::vector<int>;

// A shortest run of terminals each symbol derives: a terminal itself; a
// nonterminal found by trying its rules until no run gets shorter.
std::vector<std::optional<terminals>> shortest_yields(const automaton& a) {
  const parse_table_data& t = a.lr.tables;
  std::vector<std::optional<terminals>> yields(t.symbol_names.size());
  for (int terminal = 0; terminal < t.terminal_count; ++terminal)
    yields[static_cast<std::size_t>(terminal)] = terminals{terminal};
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t rule = 1; rule < a.lr.rhs.size(); ++rule) {
      terminals run;
      // An empty right side leaves this true and the run empty: a yield of length zero, unlike
      // nullopt, which means that no run is known yet.
      bool known = true;
      for (int symbol : a.lr.rhs[rule]) {
        const std::optional<terminals>& part = yields[static_cast<std::size_t>(symbol)];
        if (!part) known = false;
        if (!known) break;
        run.insert(run.end(), part->begin(), part->end());
      }
      std::optional<terminals>& lhs = yields[static_cast<std::size_t>(t.rule_lhs[rule])];
      // Only a strictly shorter run replaces one, so lengths can only fall and the loop ends; on a
      // tie the first one found stays.
      if (!known || (lhs && lhs->size() <= run.size())) continue;
      lhs = run;
      changed = true;
    }
  }
  return yields;
}

// Only a terminal's move can be missing from the tables, as a negative shift entry; a move on a
// nonterminal counts as taken.
bool taken(const automaton& a, int state, const automaton_move& m) {
  const parse_table_data& t = a.lr.tables;
  return m.symbol >= t.terminal_count || t.shift[static_cast<std::size_t>(state * t.terminal_count + m.symbol)] >= 0;
}

// The text of a terminal as a source writes it.
std::string written(int terminal) {
  if (terminal == end_terminal) return "";
  int code = terminal - first_token_terminal + FIRST_TOKEN;
  if (code == ID) return "x";
  if (code == NUM) return "1";
  // A regex rule's pattern is not text that a source could hold, so only the other kinds give
  // their pattern as the spelling.
  for (const scanner_rule& rule : scanner_rules())
    if (rule.action == rule_action::token && rule.token == code && rule.kind != pattern_kind::regex)
      return rule.pattern;
  return token_name(code);
}

}  // namespace

std::vector<std::vector<int>> shortest_inputs(const automaton& a) {
  std::vector<std::optional<terminals>> yields = shortest_yields(a);
  std::vector<std::optional<terminals>> inputs(static_cast<std::size_t>(a.state_count()));
  inputs[0] = terminals{};
  // Moves are relaxed until no input gets shorter: a few rounds over a
  // hundred states.
  for (bool changed = true; changed;) {
    changed = false;
    for (int s = 0; s < a.state_count(); ++s) {
      const std::optional<terminals>& here = inputs[static_cast<std::size_t>(s)];
      if (!here) continue;
      for (const automaton_move& m : a.moves[static_cast<std::size_t>(s)]) {
        const std::optional<terminals>& yield = yields[static_cast<std::size_t>(m.symbol)];
        if (!yield || !taken(a, s, m)) continue;
        std::optional<terminals>& there = inputs[static_cast<std::size_t>(m.to)];
        // With 3 terminals to here and a yield of 2, an input of 6 there is replaced by one of 5,
        // while one of 5 stays.
        if (there && there->size() <= here->size() + yield->size()) continue;
        terminals longer = *here;
        longer.insert(longer.end(), yield->begin(), yield->end());
        there = std::move(longer);
        changed = true;
      }
    }
  }
  std::vector<terminals> found;
  // A state that no taken move reaches gets an empty input too, the same as the start state.
  for (std::optional<terminals>& input : inputs) found.push_back(input.value_or(terminals{}));
  return found;
}

std::string source_of(const std::vector<int>& terminals) {
  std::string text;
  for (int terminal : terminals) {
    std::string word = written(terminal);
    if (word.empty()) continue;
    text += (text.empty() ? "" : " ") + word;
  }
  return text;
}
