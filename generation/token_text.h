// The text of a parse-table terminal as the scanner reads it, taken from
// the scanner's own rules (frontend/scanner_rules.cpp): a literal's or a
// keyword's pattern, a plain name for ID and a digit for NUM.
#pragma once

#include <optional>
#include <string>

// The terminal's text; "" for the end of input; none for a terminal that
// no scanner rule delivers ("error", "$undefined", a token without a rule).
std::optional<std::string> terminal_text(int terminal);

// The text of a token code (frontend/tokens.h), as terminal_text.
std::optional<std::string> token_text(int code);
