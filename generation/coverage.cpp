// A small stand-in count: the productions that wrote a line of code and the
// kinds of message reached, from each compile's description.
#include "generation/coverage.h"

#include "describe/describe.h"
#include "frontend/grammar.h"

namespace {

const grammar_text& grammar_of(const compiler& chosen) {
  return chosen.tables == kelc_basic_compiler.tables ? basic_grammar() : full_grammar();
}

constexpr std::size_t message_kinds = static_cast<std::size_t>(diagnostic_kind::not_a_procedure) + 1;

std::string figure(const char* name, const coverage_figure& f) {
  return std::string(name) + " " + std::to_string(f.reached) + "/" + std::to_string(f.reachable);
}

}  // namespace

coverage_counter::coverage_counter(const compiler& chosen)
    : chosen_(&chosen), productions_(grammar_of(chosen).productions.size() + 1, 0), messages_(message_kinds, 0) {}

void coverage_counter::add(std::string_view source) {
  described_program described = describe(*chosen_, source);
  for (const code_line& line : described.description.lines)
    if (line.production && *line.production < productions_.size()) productions_[*line.production] = 1;
  for (const diagnostic& d : described.description.diagnostics)
    if (static_cast<std::size_t>(d.kind) < messages_.size()) messages_[static_cast<std::size_t>(d.kind)] = 1;
}

coverage coverage_counter::total() const {
  coverage c;
  for (char reached : productions_) c.productions.reached += static_cast<std::size_t>(reached);
  c.productions.reachable = productions_.size() - 1;
  for (char reached : messages_) c.messages.reached += static_cast<std::size_t>(reached);
  c.messages.reachable = messages_.size();
  return c;
}

std::string coverage_line(const coverage& c) {
  return "coverage: " + figure("productions", c.productions) + ", " + figure("states", c.states) + ", " +
         figure("error states", c.error_states) + ", " + figure("messages", c.messages) + ", " +
         figure("instructions", c.instructions);
}
