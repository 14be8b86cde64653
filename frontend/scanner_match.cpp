#include "frontend/scanner_match.h"

#include "frontend/nfa.h"

const dfa& scanner_automaton() {
  static const dfa built = build_dfa(build_nfa(scanner_rules()));
  return built;
}

// Steps until no rule can match any longer, keeping the last place a rule
// matched. Each step is one byte, so a match costs its own length and the
// bytes read past it before the automaton dies.
scanner_match match_at(std::string_view text, std::uint64_t at) {
  const dfa& machine = scanner_automaton();
  scanner_match best{at + 1, nullptr};
  int state = machine.start;
  for (std::uint64_t i = at; i < text.size(); ++i) {
    state = machine.step(state, static_cast<unsigned char>(text[i]));
    if (state == dfa::dead) break;
    std::int16_t rule = machine.accepts[state];
    if (rule >= 0) best = {i + 1, &scanner_rules()[rule]};
  }
  return best;
}
