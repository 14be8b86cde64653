/*
 * Finds a token's text in the scanner's rules, after turning a terminal into its token code.
 */
#include "generation/token_text.h"

#include "frontend/scanner_rules.h"
#include "frontend/tokens.h"

std::optional<std::string> token_text(int code) {
  if (code == END_OF_INPUT) return std::string();
  if (code == ID) return std::string("x");
  if (code == NUM) return std::string("1");
  for (const scanner_rule& rule : scanner_rules()) {
    if (rule.action != rule_action::token || rule.token != code) continue;
    if (rule.kind == pattern_kind::regex) return std::nullopt;
    return std::string(rule.pattern);
  }
  return std::nullopt;
}

std::optional<std::string> terminal_text(int terminal) {
  if (terminal == end_terminal) return std::string();
  if (terminal < first_token_terminal) return std::nullopt;
  // Both numberings run in step from their first token: first_token_terminal + 2 is FIRST_TOKEN +
  // 2.
  return token_text(terminal - first_token_terminal + FIRST_TOKEN);
}
