/*
 * Answers questions about a text by matching the scanner's rules from a given byte. The whole-text
 * tests and first_token take single matches from match_at; scan_whole steps the automaton itself,
 * because it must remember from one match to the next which reads led nowhere. That memory,
 * dead_ends, lives for one call.
 */
#include "lsp/scanner_match.h"

#include <vector>

#include "frontend/dfa.h"

namespace {

// The (state, place) pairs from which no rule can match: a bit per place,
// for each state that has any.
class dead_ends {
 public:
  // The extra word holds the remainder: 130 places need three words, and place 129 is bit 1 of
  // word 2. A state gets its words at its first add().
  dead_ends(int states, std::uint64_t places) : words_(places / 64 + 1), bits_(static_cast<std::size_t>(states)) {}

  bool has(int state, std::uint64_t place) const {
    const std::vector<std::uint64_t>& bits = bits_[static_cast<std::size_t>(state)];
    return !bits.empty() && (bits[place / 64] >> (place % 64) & 1) != 0;
  }

  void add(int state, std::uint64_t place) {
    std::vector<std::uint64_t>& bits = bits_[static_cast<std::size_t>(state)];
    if (bits.empty()) bits.resize(words_);
    bits[place / 64] |= std::uint64_t{1} << (place % 64);
  }

 private:
  std::size_t words_;
  std::vector<std::vector<std::uint64_t>> bits_;
};

}  // namespace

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

std::uint64_t scan_whole(std::string_view text,
                         const std::function<void(std::uint64_t begin, const scanner_match&)>& visit) {
  const dfa& machine = scanner_automaton();
  dead_ends dead(machine.state_count(), text.size());
  std::vector<std::pair<int, std::uint64_t>> passed;  // since the last accepting state
  std::uint64_t steps = 0;
  for (std::uint64_t at = 0; at < text.size();) {
    // Stands if no rule accepts: one byte with a null rule, so that the walk still moves on.
    scanner_match best{at + 1, nullptr};
    int state = machine.start;
    passed.clear();
    for (std::uint64_t i = at; i < text.size() && !dead.has(state, i); ++i) {
      passed.emplace_back(state, i);
      ++steps;
      state = machine.step(state, static_cast<unsigned char>(text[i]));
      if (state == dfa::dead) break;
      if (std::int16_t rule = machine.accepts[state]; rule >= 0) {
        best = {i + 1, &scanner_rules()[rule]};
        passed.clear();
      }
    }
    for (const auto& [s, place] : passed) dead.add(s, place);
    visit(at, best);
    at = best.end;
  }
  return steps;
}
