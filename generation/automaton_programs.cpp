#include <algorithm>
#include <iterator>
#include <string>

#include "frontend/tokens.h"
#include "generation/covering_programs.h"
#include "generation/parse_walk.h"
#include "generation/token_text.h"

namespace {

std::string text_of(const terminal_string& input) {
  std::string text;
  for (int terminal : input) {
    std::string piece = *terminal_text(terminal);
    if (piece.empty()) continue;
    if (!text.empty()) text += ' ';
    text += piece;
  }
  return text + "\n";
}

// The same tokens with newlines and both comment forms between them, so
// that the line a syntax error names is counted across each of them.
std::string spread_text_of(const terminal_string& input) {
  static const char* const between[] = {"\n", " /* a\n comment */ ", " // a comment\n", "\n\n"};
  std::string text;
  std::size_t n = 0;
  for (int terminal : input) {
    std::string piece = *terminal_text(terminal);
    if (piece.empty()) continue;
    if (!text.empty()) text += between[n++ % std::size(between)];
    text += piece;
  }
  return text;
}

std::string terminal_name(const parse_walk& w, int terminal) {
  if (terminal == end_terminal) return "the end of input";
  return "'" + *terminal_text(terminal) + "' (" + w.tables.symbol_names[static_cast<std::size_t>(terminal)] + ")";
}

// A few valid programs' ends, for the errors after the final `.`.
constexpr const char* after_end[] = {".", "x", "begin", ";", "/* a comment */ ."};

}  // namespace

std::vector<generated_program> automaton_programs(const compiler& chosen) {
  const parse_walk& w = walk_of(chosen);
  std::vector<generated_program> out;
  std::vector<bool> entered(w.entering.size()), reduced(w.reducing.size());
  auto mark = [&](const terminal_string& input) {
    // What the shortest inputs of the others reach on their way is
    // reached here too: a prefix of an input enters what it enters.
    for (std::size_t s = 0; s < w.entering.size(); ++s)
      if (w.entering[s] && w.entering[s]->size() <= input.size() &&
          std::equal(w.entering[s]->begin(), w.entering[s]->end(), input.begin()))
        entered[s] = true;
    for (std::size_t r = 0; r < w.reducing.size(); ++r)
      if (w.reducing[r] && w.reducing[r]->size() <= input.size() &&
          std::equal(w.reducing[r]->begin(), w.reducing[r]->end(), input.begin()))
        reduced[r] = true;
  };
  for (std::size_t s = 0; s < w.failing.size(); ++s) {
    if (!w.failing[s]) continue;
    const terminal_string& input = *w.failing[s];
    out.push_back({text_of(input), "error state " + std::to_string(s) + ", then " + terminal_name(w, input.back())});
    mark(input);
    const auto& on_token = w.failing_on_token[s];
    if (!on_token) continue;
    std::string refused = "error state " + std::to_string(s) + ", then " + terminal_name(w, on_token->back());
    if (*on_token != input) out.push_back({text_of(*on_token), refused});
    out.push_back({spread_text_of(*on_token), refused + ", with newlines and comments between the tokens"});
  }
  for (std::size_t r = 1; r < w.reducing.size(); ++r) {
    if (!w.reducing[r] || reduced[r]) continue;
    out.push_back({text_of(*w.reducing[r]), "production " + std::to_string(r) + ": " + w.productions[r - 1]});
    mark(*w.reducing[r]);
  }
  for (std::size_t s = 0; s < w.entering.size(); ++s) {
    if (!w.entering[s] || entered[s]) continue;
    out.push_back({text_of(*w.entering[s]), "state " + std::to_string(s)});
    mark(*w.entering[s]);
  }
  // The shortest program that is read whole, then more after its `.`.
  std::size_t accept = static_cast<std::size_t>(w.tables.accept_state);
  if (w.entering[accept]) {
    std::string whole = text_of(*w.entering[accept]);
    whole.pop_back();
    for (const char* more : after_end)
      out.push_back({whole + " " + more + "\n", std::string("after the final '.': ") + more});
  }
  return out;
}
