/*
 * Writes the automaton as one Graphviz digraph: first a node line for every state, then the edges
 * out of each. A state's number serves as its node name, which ties the edges to the boxes, and
 * label text goes through quoted() so that quotes and backslashes in it cannot end the string
 * early.
 */
#include "explain/automaton_dot.h"

namespace {

// A double-quoted Graphviz string; "\l" ends a left-aligned line.
std::string quoted(const std::string& text) {
  std::string q = "\"";
  for (char c : text) {
    // Only characters of the text are escaped; the backslash of the \l put in for a newline stays
    // single, so Graphviz reads it as a line end.
    if (c == '"' || c == '\\') q += '\\';
    q += c == '\n' ? std::string("\\l") : std::string(1, c);
  }
  return q + "\"";
}

std::string state_label(const automaton& a, int s) {
  const parse_table_data& t = a.lr.tables;
  std::string label = "state " + std::to_string(s) + "\n";
  for (const lr_item& i : a.lr.items[static_cast<std::size_t>(s)])
    if (automaton::kernel(i)) label += a.item_text(i) + "\n";
  int rule = t.default_rule[static_cast<std::size_t>(s)];
  if (s == t.accept_state)
    label += "accept\n";
  else if (rule != 0)
    label += "reduce by rule " + std::to_string(rule) + "\n";
  return label;
}

void write_edges(const automaton& a, int s, std::ostream& out) {
  const parse_table_data& t = a.lr.tables;
  // The moves still hold shifts the tables lack, which show as a negative entry in the shift
  // table.
  for (const automaton_move& m : a.moves[static_cast<std::size_t>(s)]) {
    out << "  " << s << " -> " << m.to << " [label=" << quoted(a.name(m.symbol));
    if (m.symbol >= t.terminal_count)
      out << ", style=dashed";
    else if (t.shift[static_cast<std::size_t>(s * t.terminal_count + m.symbol)] < 0)
      out << ", style=dotted, color=grey, fontcolor=grey";
    out << "];\n";
  }
}

}  // namespace

void write_automaton_dot(const automaton& a, const std::string& title, std::ostream& out) {
  out << "digraph automaton {\n  graph [label=" << quoted("automaton of " + title) << ", labelloc=t, rankdir=LR];\n"
      << "  node [shape=box, fontname=\"monospace\", fontsize=10];\n  edge [fontname=\"monospace\", fontsize=9];\n";
  for (int s = 0; s < a.state_count(); ++s) {
    out << "  " << s << " [label=" << quoted(state_label(a, s));
    if (!a.conflicts[static_cast<std::size_t>(s)].empty()) out << ", color=red";
    out << "];\n";
  }
  for (int s = 0; s < a.state_count(); ++s) write_edges(a, s, out);
  out << "}\n";
}
