// The language's keywords, taken from the scanner's rules (frontend/
// scanner_rules.h), for completion; and whether a new name is one, or is a
// name at all, as the scanner's automaton reads it (lsp/scanner_match.h).
#pragma once

#include <string_view>
#include <vector>

// As the rules spell them, in rule order.
const std::vector<std::string_view>& keywords();
// Whether the scanner would read `name` as a keyword (in any letter case).
bool is_keyword(std::string_view name);
// Whether the scanner would read `name` whole as one identifier.
bool is_identifier(std::string_view name);
