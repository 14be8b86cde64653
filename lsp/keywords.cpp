/*
 * Answers from the scanner's own rules and matching, so no second keyword list has to be kept in
 * step.
 */
#include "lsp/keywords.h"

#include "frontend/scanner_rules.h"
#include "frontend/tokens.h"
#include "lsp/scanner_match.h"

const std::vector<std::string_view>& keywords() {
  // Built on the first call; the views do not own the rules' patterns.
  static const std::vector<std::string_view> all = [] {
    std::vector<std::string_view> found;
    for (const scanner_rule& rule : scanner_rules())
      if (rule.kind == pattern_kind::keyword) found.emplace_back(rule.pattern);
    return found;
  }();
  return all;
}

bool is_keyword(std::string_view name) { return scans_whole_as_keyword(name); }

bool is_identifier(std::string_view name) { return scans_whole_as(name, ID); }
