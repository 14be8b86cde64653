// The compilers' scanner asked about a text: its automaton (frontend/dfa.h,
// derived from the scanner's rules) run over the text as the scanner runs
// it, longest match first, the earlier rule winning on equal length. What
// a name is, what a keyword is and where the first token begins are the
// scanner's answers, not rules written again here.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "frontend/scanner_match.h"
#include "frontend/scanner_rules.h"

// Whether the scanner reads the whole of `text` as one token of `code`.
bool scans_whole_as(std::string_view text, int code);
// Whether it reads the whole of `text` as one keyword (in any letter case).
bool scans_whole_as_keyword(std::string_view text);

// The first match the scanner does not skip as white space or a comment:
// a token, or a byte it refuses (that draws an error; a source beginning
// with one is not taken to begin with a header). Its place is text.size()
// and its rule null if there is none.
struct first_match {
  std::uint64_t begin = 0;
  scanner_match match;
};
first_match first_token(std::string_view text);

// Calls `visit` with each match the scanner takes over the whole of
// `text`, in order, from its first byte: tokens, white space, comments and
// refused bytes alike. Returns the automaton's steps taken, which are at
// most its states times the text's length: a match that fails may read on
// far (an unclosed "/*" reads to the end of the text before the scanner
// falls back to "/"), so the walk notes the (state, place) pairs read past
// the last accepting state of each, from which nothing is accepted
// whichever match comes by them again, and never reads one twice.
std::uint64_t scan_whole(std::string_view text,
                         const std::function<void(std::uint64_t begin, const scanner_match&)>& visit);
