/*
 * Writes an LR automaton as Graphviz text, in one of two drawings. The first shows the whole
 * automaton, its states boxed by the construct they read; the second shows the states and moves of
 * one compile, recorded by a listener while the compile runs. Both open the graph with the same
 * header and label states through the same helpers, which pick the items read furthest and shorten
 * them around the dot. State numbers serve as node names, so nodes and edges meet by number.
 */
#include "explain/automaton_dot.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "describe/compile_listener.h"
#include "describe/describe.h"
#include "frontend/tokens.h"

namespace {

// A double-quoted Graphviz string; "\l" ends a left-aligned line.
std::string quoted(const std::string& text) {
  // The newline is turned into `\l` here, after the escaping test, so callers must pass a plain
  // '\n': a `\l` in their text would have its backslash doubled and be shown literally.
  std::string q = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') q += '\\';
    q += c == '\n' ? std::string("\\l") : std::string(1, c);
  }
  return q + "\"";
}

const std::vector<lr_item>& items_of(const automaton& a, int s) { return a.lr.items[static_cast<std::size_t>(s)]; }

// The kernel items read furthest: what the state is about.
std::vector<lr_item> furthest(const automaton& a, int s) {
  // A state entered by a move has an item with its dot at 1 or more; the start state is covered by
  // rule 1's item with dot 0. So callers may take the first element of the result.
  int most = -1;
  for (const lr_item& i : items_of(a, s))
    if (automaton::kernel(i)) most = std::max(most, i.dot);
  std::vector<lr_item> found;
  for (const lr_item& i : items_of(a, s))
    if (automaton::kernel(i) && i.dot == most) found.push_back(i);
  return found;
}

std::string lhs_of(const automaton& a, const lr_item& i) {
  return a.name(a.lr.tables.rule_lhs[static_cast<std::size_t>(i.rule)]);
}

// A state that only reads one operator token: its one item is `operator: X .`.
bool operator_token_state(const automaton& a, int s) {
  std::vector<lr_item> items = furthest(a, s);
  return items.size() == 1 && lhs_of(a, items[0]) == "operator";
}

// The construct a state reads, by the left side of its furthest item.
std::string group_of(const automaton& a, int s) {
  std::string lhs = lhs_of(a, furthest(a, s)[0]);
  if (lhs == "$accept" || lhs == "prog") return "the program";
  if (lhs == "proc") return "procedures";
  if (lhs == "statement" || lhs == "statements") return "statements";
  if (lhs == "expression") return "expressions";
  return "declarations";
}

// An item around its dot: the two symbols read last and the next one,
// "..." for the rest, so that a long production keeps its box narrow.
std::string short_item(const automaton& a, const lr_item& i) {
  const std::vector<int>& rhs = a.lr.rhs[static_cast<std::size_t>(i.rule)];
  std::string text = lhs_of(a, i) + ":";
  // With five symbols a b c d e and the dot at 3, `from` is 1 and `to` is 4, which gives "lhs: ...
  // b c . d ...".
  int from = std::max(0, i.dot - 2);
  int to = std::min(static_cast<int>(rhs.size()), i.dot + 1);
  if (from > 0) text += " ...";
  // Runs one past the last symbol shown, so that a dot at the very end of the production is still
  // written.
  for (int k = from; k <= to; ++k) {
    if (k == i.dot) text += " .";
    if (k < to) text += " " + a.name(rhs[static_cast<std::size_t>(k)]);
  }
  if (to < static_cast<int>(rhs.size())) text += " ...";
  return text;
}

std::string state_label(const automaton& a, int s, const std::string& heading) {
  const parse_table_data& t = a.lr.tables;
  std::string label = heading + "\n";
  for (const lr_item& i : furthest(a, s)) label += short_item(a, i) + "\n";
  int rule = t.default_rule[static_cast<std::size_t>(s)];
  // Acceptance is tested first, so the accepting state is never labelled with a reduction. Rule 0
  // means the state has no default rule.
  if (s == t.accept_state)
    label += "accept\n";
  else if (rule != 0)
    label += "reduce by rule " + std::to_string(rule) + "\n";
  return label;
}

// Leaves the graph's brace open; the caller writes the closing one after its nodes and edges.
void write_header(const std::string& title, std::ostream& out) {
  out << "digraph automaton {\n  graph [label=" << quoted(title)
      << ", labelloc=t, rankdir=TB, size=\"10,7.5\", dpi=200, "
      << "fontname=\"sans\", nodesep=0.15, ranksep=0.3];\n"
      << "  node [shape=box, fontname=\"monospace\", fontsize=9, margin=\"0.05,0.02\"];\n"
      << "  edge [fontname=\"monospace\", fontsize=8, arrowsize=0.6];\n";
}

void write_edges(const automaton& a, int s, std::ostream& out) {
  const parse_table_data& t = a.lr.tables;
  for (const automaton_move& m : a.moves[static_cast<std::size_t>(s)]) {
    if (operator_token_state(a, m.to)) continue;  // drawn as the goto on `operator`
    // The moves still hold shifts that the grammar's preferences removed; a negative entry in the
    // shift table marks those. The table is flat, one row of `terminal_count` entries per state:
    // with 30 terminals, state 2 and symbol 5 are at 65.
    if (m.symbol < t.terminal_count && t.shift[static_cast<std::size_t>(s * t.terminal_count + m.symbol)] < 0) continue;
    std::string label = a.name(m.symbol);
    // The 12 is fixed text, not counted from the grammar, so it has to be kept in step with the
    // operator rules.
    if (label == "operator") label = "operator (any of 12)";
    out << "  " << s << " -> " << m.to << " [label=" << quoted(label);
    // Symbols from `terminal_count` up are nonterminals, so their edges are gotos; shifts stay
    // solid.
    if (m.symbol >= t.terminal_count) out << ", style=dashed";
    out << "];\n";
  }
}

// The parse's states in the order the compile entered them, and each
// move: from the state on top, on a symbol, to the state entered.
class path_listener : public compile_listener {
 public:
  // The start state is entered without a move, which also gives `move` a state to leave from.
  explicit path_listener(const automaton& a) : a_(a) { enter(0); }

  // Kept because `shifted` is told the state but not the symbol that led there.
  void read(int code, source_range) override { read_ = terminal_of(code); }
  void shifted(int state, int) override { move(read_, state); }
  void reduced(int rule, int state, int) override {
    const parse_table_data& t = a_.lr.tables;
    // Pops one state per symbol of the rule's right side, uncovering the state the goto leaves
    // from: a rule of length 3 on the stack 0 4 7 9 leaves 0. An empty rule pops nothing, and the
    // bottom state always stays.
    for (int n = t.rule_length[static_cast<std::size_t>(rule)]; n > 0 && stack_.size() > 1; --n) stack_.pop_back();
    move(t.rule_lhs[static_cast<std::size_t>(rule)], state);
  }
  void syntax_error(int state, int) override { stopped_ = state; }

  std::vector<int> order;                     // states, first entry first
  // A set, so a move made many times is drawn as one edge.
  std::set<std::tuple<int, int, int>> moves;  // from, symbol, to
  // Stays -1, which matches no state, when no syntax error is reported.
  int stopped_ = -1;

 private:
  void enter(int state) {
    stack_.push_back(state);
    // A state entered again keeps its first number, but it is still pushed, as the stack must
    // mirror the parse.
    if (std::find(order.begin(), order.end(), state) == order.end()) order.push_back(state);
  }
  void move(int symbol, int state) {
    moves.insert({stack_.back(), symbol, state});
    enter(state);
  }

  const automaton& a_;
  std::vector<int> stack_;
  int read_ = 0;
};

}  // namespace

void write_automaton_dot(const automaton& a, const std::string& title, std::ostream& out) {
  write_header("automaton of " + title + ": each operator token's state is left out, its edges drawn as one", out);
  std::map<std::string, std::vector<int>> groups;
  for (int s = 0; s < a.state_count(); ++s)
    if (!operator_token_state(a, s)) groups[group_of(a, s)].push_back(s);
  int cluster = 0;
  for (const auto& [name, states] : groups) {
    out << "  subgraph cluster_" << cluster++ << " {\n    label=" << quoted(name) << "; style=rounded; color=grey;\n";
    for (int s : states) {
      out << "    " << s << " [label=" << quoted(state_label(a, s, "state " + std::to_string(s)));
      if (!a.conflicts[static_cast<std::size_t>(s)].empty()) out << ", color=red";
      out << "];\n";
    }
    out << "  }\n";
  }
  // Edges come after the clusters are closed: one written inside a subgraph would draw its target
  // state into that cluster.
  for (int s = 0; s < a.state_count(); ++s)
    if (!operator_token_state(a, s)) write_edges(a, s, out);
  out << "}\n";
}

void write_path_dot(const automaton& a, const compiler& chosen, std::string_view source, const std::string& title,
                    std::ostream& out) {
  path_listener path(a);
  listen_to_compile(&path);
  describe(chosen, source, diagnostics_kept::none);
  // The listener is a local object, so it must be detached before this function returns.
  listen_to_compile(nullptr);
  write_header("the states one compile passed through, in " + title + ", numbered in the order entered", out);
  for (std::size_t k = 0; k < path.order.size(); ++k) {
    int s = path.order[k];
    std::string heading = std::to_string(k + 1) + ". state " + std::to_string(s);
    if (s == path.stopped_) heading += ": the parse stopped here";
    out << "  " << s << " [label=" << quoted(state_label(a, s, heading));
    if (s == path.stopped_) out << ", color=red, fontcolor=red";
    out << "];\n";
  }
  for (const auto& [from, symbol, to] : path.moves) {
    out << "  " << from << " -> " << to << " [label=" << quoted(a.name(symbol));
    if (symbol >= a.terminal_count()) out << ", style=dashed";
    out << "];\n";
  }
  out << "}\n";
}
