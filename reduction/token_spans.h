// A source cut where the compilers' scanner cuts it: its automaton
// (frontend/dfa.cpp, from frontend/scanner_rules.cpp) run over the text,
// longest match first. Blanks and comments are pieces too, so that the
// shrinker can take any of them away.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

struct piece {
  std::size_t begin = 0, end = 0;
};

// The pieces of `text`, in order, covering it whole. A match is looked
// for at most `reach` bytes ahead (a comment never closed would otherwise
// be read to the end of the text from each of its starts).
std::vector<piece> token_spans(std::string_view text, std::size_t reach = 4096);
