#include "kelfmt/gaps.h"

#include <algorithm>

#include "frontend/dfa.h"
#include "frontend/nfa.h"
#include "frontend/scanner_rules.h"

namespace {

const dfa& automaton() {
  static const dfa built = build_dfa(build_nfa(scanner_rules()));
  return built;
}

struct match {
  std::uint64_t end = 0;
  const scanner_rule* rule = nullptr;  // null: no rule matches (only past the end)
};

// The scanner's match at `at`: longest first, the earlier rule on a tie.
match match_at(std::string_view text, std::uint64_t at) {
  const dfa& machine = automaton();
  match best{at + 1, nullptr};
  int state = machine.start;
  for (std::uint64_t i = at; i < text.size(); ++i) {
    state = machine.step(state, static_cast<unsigned char>(text[i]));
    if (state == dfa::dead) break;
    std::int16_t rule = machine.accepts[state];
    if (rule >= 0) best = {i + 1, &scanner_rules()[rule]};
  }
  return best;
}

int newlines_in(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

// Blanks never begin with "/" and comments always do: of the skipped
// matches, that tells one from the other.
gap gap_between(std::string_view source, std::uint64_t begin, std::uint64_t end) {
  gap found;
  int newlines = 0;
  std::uint64_t at = begin;
  while (at < end) {
    match m = match_at(source, at);
    std::uint64_t stop = std::min(m.end, end);
    std::string_view text = source.substr(at, stop - at);
    if (text.front() != '/') {
      newlines += newlines_in(text);
    } else {
      bool line_comment = text.size() > 1 && text[1] == '/';
      found.comments.push_back({at, stop, newlines, line_comment});
      newlines = line_comment ? 1 : 0;
    }
    at = stop;
  }
  found.newlines_after = newlines;
  return found;
}

int first_token_code(std::string_view source) {
  std::uint64_t at = 0;
  while (at < source.size()) {
    match m = match_at(source, at);
    if (m.rule == nullptr || m.rule->action != rule_action::skip) return m.rule ? m.rule->token : 0;
    at = m.end;
  }
  return 0;
}
