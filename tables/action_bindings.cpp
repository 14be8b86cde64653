/*
 * Matches each binding to a production by exact text and stops at the first problem, returning an
 * error and no names.
 */
#include "tables/action_bindings.h"

#include <string_view>

namespace {

// Rule number of the production with this text, 0 if none.
size_t rule_of(const grammar_text& grammar, std::string_view text) {
  // Production i is rule i + 1, which leaves 0 free for none.
  for (size_t i = 0; i < grammar.productions.size(); ++i)
    if (grammar.productions[i] == text) return i + 1;
  return 0;
}

}  // namespace

resolved_actions resolve_actions(const grammar_text& grammar, std::span<const action_binding> bindings) {
  size_t rules = grammar.productions.size();
  resolved_actions result;
  result.names.resize(rules + 1);
  std::vector<bool> bound(rules + 1, false);
  // A binding for rule 1 is thus reported as a duplicate.
  bound[1] = true;  // $accept: the parse ends when it would reduce
  for (const action_binding& b : bindings) {
    size_t rule = rule_of(grammar, b.production);
    if (rule == 0) return {{}, std::string("no production \"") + b.production + "\""};
    if (bound[rule]) return {{}, std::string("production bound twice: \"") + b.production + "\""};
    bound[rule] = true;
    // A null action counts as bound and leaves the name empty.
    if (b.action != nullptr) result.names[rule] = b.action;
  }
  for (size_t rule = 1; rule <= rules; ++rule)
    if (!bound[rule]) return {{}, std::string("no action bound to \"") + grammar.productions[rule - 1] + "\""};
  return result;
}
