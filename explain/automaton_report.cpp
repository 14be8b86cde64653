/*
 * Writes an LR automaton as plain text to a stream. The full report is the header followed by each
 * state's block in number order, and the header and a single block can also be written alone. A
 * block goes from how the state is reached, through its items, moves and reduction, to its errors
 * and conflicts. The functions only read the automaton and share no other state, so the order of
 * calls decides nothing but the order of the lines.
 */
#include "explain/automaton_report.h"

#include <algorithm>

#include "explain/state_messages.h"

namespace {

std::string names(const automaton& a, const std::vector<int>& symbols) {
  std::string text;
  for (int symbol : symbols) text += (text.empty() ? "" : " ") + a.name(symbol);
  return text;
}

}  // namespace

void write_automaton_header(const automaton& a, const std::string& title, std::ostream& out) {
  const parse_table_data& t = a.lr.tables;
  // Rules are numbered from 1 and entry 0 of rhs is not counted, hence the minus one here and the
  // loop below that starts at 1.
  out << "automaton of " << title << ": " << t.state_count << " states, " << a.lr.rhs.size() - 1 << " rules, "
      << t.terminal_count << " terminals, " << t.nonterminal_count << " nonterminals\n";
  out << "conflicts: " << a.conflict_count() << " shift/reduce";
  std::string where;
  // Lists just the states that have conflicts: one in state 4 and two in state 9 give "state 4: 1,
  // state 9: 2". With none, the line ends after the count.
  for (int s = 0; s < a.state_count(); ++s) {
    std::size_t n = a.conflicts[static_cast<std::size_t>(s)].size();
    if (n != 0)
      where += (where.empty() ? "" : ", ") + std::string("state ") + std::to_string(s) + ": " + std::to_string(n);
  }
  if (!where.empty()) out << " (" << where << "), all settled in the tables";
  out << "\n";
  for (std::size_t r = 1; r < a.lr.rhs.size(); ++r)
    out << "rule " << r << " " << a.rule_text(static_cast<int>(r)) << "\n";
}

namespace {

// Takes the first move found into the state, which is enough because in an LR automaton all moves
// into one state carry the same symbol. The result is -1 when no move leads there, as for a start
// state; 0 is a valid symbol, so the caller tests for >= 0.
int entering_symbol(const automaton& a, int state) {
  for (const std::vector<automaton_move>& moves : a.moves)
    for (const automaton_move& m : moves)
      if (m.to == state) return m.symbol;
  return -1;
}

void write_items(const automaton& a, int s, std::ostream& out) {
  const std::vector<lr_item>& items = a.lr.items[static_cast<std::size_t>(s)];
  // Two passes put the kernel items first while i stays the item's index in the state, which its
  // lookahead set shares.
  for (bool kernel : {true, false})
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (automaton::kernel(items[i]) != kernel) continue;
      out << (kernel ? "  kernel  " : "  closure ") << items[i].rule << " " << a.item_text(items[i]);
      // A negative after_dot means the dot is at the end. Lookaheads matter only there, where the
      // rule can be reduced, so unfinished items show none.
      if (a.after_dot(items[i]) < 0 && items[i].rule != 1)
        out << "  [" << names(a, a.lookaheads[static_cast<std::size_t>(s)][i]) << "]";
      out << "\n";
    }
}

void write_reduction(const automaton& a, int s, std::ostream& out) {
  const parse_table_data& t = a.lr.tables;
  if (s == t.accept_state) {
    out << "  accept  the start item is complete: $end was shifted\n";
    return;
  }
  int rule = t.default_rule[static_cast<std::size_t>(s)];
  // Rule 0 stands for no default reduction, which works because real rules start at 1.
  if (rule == 0) return;
  const std::vector<lr_item>& items = a.lr.items[static_cast<std::size_t>(s)];
  // The item to reduce is the rule with its dot past the last symbol: a rule of length 3 is sought
  // with the dot at 3. Its index then picks the lookahead set, so the state must hold that
  // completed item.
  std::size_t i = static_cast<std::size_t>(std::find(items.begin(), items.end(), lr_item{rule, t.rule_length[rule]}) -
                                           items.begin());
  out << "  reduce  by rule " << rule << " (" << a.rule_text(rule) << ") "
      << (t.reads[static_cast<std::size_t>(s)] ? "on any token not shifted" : "without reading a token")
      << "; lookahead " << names(a, a.lookaheads[static_cast<std::size_t>(s)][i]) << "\n";
}

void write_moves(const automaton& a, int s, std::ostream& out) {
  const parse_table_data& t = a.lr.tables;
  for (bool terminals : {true, false})
    for (const automaton_move& m : a.moves[static_cast<std::size_t>(s)]) {
      if ((m.symbol < t.terminal_count) != terminals) continue;
      // A move can exist in the automaton while the tables hold no shift for it, as when a
      // conflict was settled by reducing. Such a move is left out here, so the shift lines show
      // what the parser does.
      if (terminals && t.shift[static_cast<std::size_t>(s * t.terminal_count + m.symbol)] < 0) continue;
      out << (terminals ? "  shift   " : "  goto    ") << a.name(m.symbol) << " to state " << m.to << "\n";
    }
}

// The kernel items the state reads on with: what a shift carries on.
std::string open_items(const automaton& a, int s) {
  std::string text;
  for (const lr_item& i : a.lr.items[static_cast<std::size_t>(s)])
    if (automaton::kernel(i) && a.after_dot(i) >= 0) text += (text.empty() ? "" : " or ") + a.item_text(i);
  return text;
}

void write_conflict(const automaton& a, int s, const shift_reduce_conflict& c, std::ostream& out) {
  std::string token = a.name(c.terminal);
  out << "  conflict " << token << ": shift to state " << c.shift_to << " or reduce by rule " << c.rule << "; ";
  if (c.shifted) {
    out << "the tables shift (the grammar settles every other conflict so): " << token << " carries on "
        << open_items(a, s) << ", the innermost construct, before rule " << c.rule << " is reduced\n";
    return;
  }
  // The preference index is read only on this path, where a preference of the grammar decided for
  // the reduction.
  const reduce_preference& p = a.grammar->preferences[static_cast<std::size_t>(c.preference)];
  out << "the tables reduce (the grammar's preference: " << p.production << " before " << p.tokens << "): rule "
      << c.rule << " is reduced first, and " << token << " comes after the whole " << a.rule_text(c.rule) << "\n";
}

}  // namespace

void write_automaton_state(const automaton& a, int s, std::ostream& out) {
  out << "state " << s;
  if (int symbol = entering_symbol(a, s); symbol >= 0) out << ", entered by " << a.name(symbol);
  out << "\n";
  out << "  reached by: " << (s == 0 ? "(the start)" : reached_by(a, s)) << "\n";
  write_items(a, s, out);
  write_moves(a, s, out);
  write_reduction(a, s, out);
  for (const state_stop& stop : state_stops(a, s)) {
    out << "  error   on any token not shifted, as after '" << stop.source << "': " << stop.message << "\n";
    out << "  note    " << stop.note << "\n";
  }
  for (const shift_reduce_conflict& c : a.conflicts[static_cast<std::size_t>(s)]) write_conflict(a, s, c, out);
  if (std::string words = conflicts_in_words(a, s); !words.empty()) out << "  so      " << words << "\n";
}

void write_automaton_report(const automaton& a, const std::string& title, std::ostream& out) {
  write_automaton_header(a, title, out);
  for (int s = 0; s < a.state_count(); ++s) {
    out << "\n";
    write_automaton_state(a, s, out);
  }
}
