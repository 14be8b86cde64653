// What lies between two tokens: the comments and blanks the scanner
// skips, split as its automaton splits them (frontend/scanner_rules.cpp),
// so a comment here is exactly what the compiler took for one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A comment with the line ends that come before it since the token or
// comment before it (a line comment's own newline counts as one).
struct gap_comment {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  int newlines_before = 0;
  bool line_comment = false;  // "//" to its newline, which it holds
};

struct gap {
  std::vector<gap_comment> comments;
  int newlines_after = 0;  // between the last comment (or the gap's start) and its end
};

// The gap [begin, end) of `source`, which the scanner skips whole.
gap gap_between(std::string_view source, std::uint64_t begin, std::uint64_t end);

// The code of the first token the scanner reads in `source`, 0 if none.
int first_token_code(std::string_view source);
