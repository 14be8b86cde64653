/*
 * Derives the keyword list from the scanner's rules and judges names by it. is_identifier checks
 * the spelling first, then asks is_keyword, which searches the list that keywords() builds on its
 * first call and keeps.
 */
#include "lsp/keywords.h"

#include <algorithm>
#include <cctype>

#include "frontend/scanner_rules.h"

const std::vector<std::string_view>& keywords() {
  static const std::vector<std::string_view> all = [] {
    // The views own no characters, so the rules' patterns must outlive this list.
    std::vector<std::string_view> found;
    for (const scanner_rule& rule : scanner_rules())
      if (rule.kind == pattern_kind::keyword) found.emplace_back(rule.pattern);
    return found;
  }();
  return all;
}

bool is_keyword(std::string_view name) {
  auto same = [&](std::string_view keyword) {
    return keyword.size() == name.size() &&
           std::equal(keyword.begin(), keyword.end(), name.begin(), [](char k, char c) {
             return std::tolower(static_cast<unsigned char>(k)) == std::tolower(static_cast<unsigned char>(c));
           });
  };
  return std::any_of(keywords().begin(), keywords().end(), same);
}

bool is_identifier(std::string_view name) {
  // ASCII ranges, whatever the locale: "x1" has the right shape, "1x" and "é" do not.
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (name.empty() || !letter(name.front())) return false;
  if (!std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || digit(c); })) return false;
  return !is_keyword(name);
}
