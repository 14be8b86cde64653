// The comments of a source, as the scanner takes them (its automaton run
// over the whole text, lsp/scanner_match.h): the matches it skips other
// than white space. For folding.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct byte_range {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

std::vector<byte_range> comments(std::string_view source);
