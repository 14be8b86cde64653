// The comments of a source, as the scanner takes them: "//" to a newline
// (one that reaches the end of the source without a newline is not a
// comment), "/*" to the first "*/" (one never closed is not a comment).
// For folding.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct byte_range {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

std::vector<byte_range> comments(std::string_view source);
