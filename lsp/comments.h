// The comments of a source, as the scanner takes them: "//" to a newline
// (one that reaches the end of the source without a newline is not a
// comment), "/*" to the first "*/" (one never closed is not a comment).
// For folding, and to find a source's first token.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct byte_range {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

std::vector<byte_range> comments(std::string_view source);

// Where the first token begins: after white space (tab, newline, blank and
// the double quote, which the scanner skips too) and comments.
std::uint64_t first_token(std::string_view source);
