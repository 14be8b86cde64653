/*
 * Runs the scanner's automaton afresh from the end of each piece, remembering the last accepting
 * position, so that a scan that runs past a match and dies falls back to it.
 */
#include "reduction/token_spans.h"

#include <algorithm>

#include "frontend/scanner_match.h"

std::vector<piece> token_spans(std::string_view text, std::size_t reach) {
  const dfa& machine = scanner_automaton();
  std::vector<piece> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t best = at + 1;  // a byte no rule takes is a piece of its own
    int state = machine.start;
    // With a reach of 0 the inner loop never runs and each byte is a piece.
    std::size_t limit = std::min(text.size(), at + reach);
    for (std::size_t i = at; i < limit; ++i) {
      state = machine.step(state, static_cast<unsigned char>(text[i]));
      if (state == dfa::dead) break;
      if (machine.accepts[static_cast<std::size_t>(state)] >= 0) best = i + 1;
    }
    out.push_back({at, best});
    at = best;
  }
  return out;
}
