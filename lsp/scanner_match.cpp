#include "lsp/scanner_match.h"

#include "frontend/dfa.h"
#include "frontend/nfa.h"

namespace {

// Built once, on first use: the same construction the compilers' tables
// are generated from.
const dfa& automaton() {
  static const dfa built = build_dfa(build_nfa(scanner_rules()));
  return built;
}

}  // namespace

// Steps until no rule can match any longer, keeping the last place a rule
// matched. Each step is one byte, so a match costs its own length and the
// bytes read past it before the automaton dies.
scanner_match match_at(std::string_view text, std::uint64_t at) {
  const dfa& machine = automaton();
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

bool scans_whole_as(std::string_view text, int code) {
  if (text.empty()) return false;
  scanner_match m = match_at(text, 0);
  return m.rule != nullptr && m.end == text.size() && m.rule->action == rule_action::token && m.rule->token == code;
}

bool scans_whole_as_keyword(std::string_view text) {
  if (text.empty()) return false;
  scanner_match m = match_at(text, 0);
  return m.rule != nullptr && m.end == text.size() && m.rule->kind == pattern_kind::keyword;
}

first_match first_token(std::string_view text) {
  std::uint64_t at = 0;
  while (at < text.size()) {
    scanner_match m = match_at(text, at);
    if (m.rule == nullptr || m.rule->action != rule_action::skip) return {at, m};
    at = m.end;
  }
  return {text.size(), {}};
}
