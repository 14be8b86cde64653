/*
 * Describes an automaton state by trying it out: a source that leads to the state is extended by a
 * token the state does not shift, and the compiler itself is run on it. The result counts only if
 * the parse stopped in that very state, so message and note come from a real compile. Conflicts
 * are instead put into words by matching the text of the completed rule.
 */
#include "explain/state_messages.h"

#include "describe/describe.h"
#include "driver/compilers.h"
#include "explain/shortest_inputs.h"
#include "explain/syntax_note.h"
#include "frontend/grammar.h"
#include "frontend/tokens.h"

namespace {

// The grammar is recognised by its address, so the automaton must point at the object
// basic_grammar() returns; any other grammar means kelc_compiler.
const compiler& compiler_of(const automaton& a) {
  return a.grammar == &basic_grammar() ? kelc_basic_compiler : kelc_compiler;
}

// The text of a terminal in a source: one token's worth, as
// shortest_inputs writes it.
std::string token_text(int terminal) { return source_of({terminal}); }

// The first item with nothing after its dot gives the rule; rule 1 is passed over, and 0 means
// that no other rule is complete here.
int completed_rule(const automaton& a, int s) {
  for (const lr_item& i : a.lr.items[static_cast<std::size_t>(s)])
    if (a.after_dot(i) < 0 && i.rule != 1) return i.rule;
  return 0;
}

}  // namespace

std::string reached_by(const automaton& a, int state) {
  return source_of(shortest_inputs(a)[static_cast<std::size_t>(state)]);
}

std::vector<state_stop> state_stops(const automaton& a, int state) {
  const parse_table_data& t = a.lr.tables;
  // With a default rule the state reduces instead of stopping, so it has no message of its own.
  if (state == t.accept_state || t.default_rule[static_cast<std::size_t>(state)] != 0) return {};
  std::string prefix = reached_by(a, state);
  // The first token the state does not shift that stops the parse there.
  for (int terminal = 0; terminal < t.terminal_count; ++terminal) {
    if (terminal == error_terminal || terminal == undefined_terminal) continue;
    if (t.shift[static_cast<std::size_t>(state * t.terminal_count + terminal)] >= 0) continue;
    // A token without text would leave just the prefix, which is already the trial for the end of
    // input.
    if (terminal != end_terminal && token_text(terminal).empty()) continue;
    std::string text = token_text(terminal);
    std::string source = prefix + (prefix.empty() || text.empty() ? "" : " ") + text;
    if (terminal - first_token_terminal + FIRST_TOKEN == MOD) continue;
    described_program compiled = describe(compiler_of(a), source);
    const std::optional<parse_stop>& stop = compiled.description.syntax_error;
    // Not being shifted here is no proof of a stop here, so a trial that compiles or stops in
    // another state is dropped and the next terminal tried.
    if (!stop || stop->state != state) continue;
    for (const diagnostic& d : compiled.description.diagnostics) {
      if (d.kind != diagnostic_kind::syntax_error) continue;
      std::string message(d.text_in(compiled.diagnostics));
      if (!message.empty() && message.back() == '\n') message.pop_back();
      return {{source, message, syntax_notes(a, *stop, source)[0].text}};
    }
  }
  return {};
}

std::string conflicts_in_words(const automaton& a, int state) {
  if (a.conflicts[static_cast<std::size_t>(state)].empty()) return "";
  std::string rule = a.rule_text(completed_rule(a, state));
  // The rule's text is compared whole: a production reworded in the grammar gets "" until its case
  // here is reworded too.
  if (rule == "expression: expression operator expression")
    return "every operator groups to the right: after expression operator expression the next operator is "
           "shifted, so a - b - c is read as a - (b - c) and 1 + 2 * 3 as 1 + (2 * 3) (OPERATOR GROUPING in kel(7))";
  if (rule == "statement: IF expression THEN statement")
    return "an else goes with the nearest if: after if ... then statement the else is shifted, so in if a then if b "
           "then x := 1 else x := 2 the else belongs to if b";
  if (rule == "expression: NOT expression")
    return "not takes every operator after it but and and or: not a = b is read as not (a = b), and not a and b as "
           "(not a) and b";
  return "";
}
