/*
 * Tells the two languages apart by searching a grammar's productions for PROC as a whole word
 * between spaces or text ends, so a longer symbol that merely contains it does not count.
 */
#include "generation/language.h"

#include <string_view>

namespace {

bool uses_token(const grammar_text& grammar, std::string_view token) {
  for (std::string_view production : grammar.productions) {
    for (std::size_t at = production.find(token); at != std::string_view::npos; at = production.find(token, at + 1)) {
      bool starts = at == 0 || production[at - 1] == ' ';
      bool ends = at + token.size() == production.size() || production[at + token.size()] == ' ';
      if (starts && ends) return true;
    }
  }
  return false;
}

}  // namespace

bool has_procedures(const compiler& chosen) { return uses_token(chosen.grammar(), "PROC"); }
