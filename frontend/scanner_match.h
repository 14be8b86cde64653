// The scanner's automaton (frontend/dfa.h, derived from the scanner's
// rules as the compilers' tables are) run over a text at a place as the
// scanner runs it: the longest match, the earlier rule winning on equal
// length. Tools that ask what the scanner reads (the language server, the
// formatter, the shrinker) ask it here, not by rules written again.
#pragma once

#include <cstdint>
#include <string_view>

#include "frontend/dfa.h"
#include "frontend/scanner_rules.h"

// Built once, on first use.
const dfa& scanner_automaton();

struct scanner_match {
  std::uint64_t end = 0;               // just past the match
  const scanner_rule* rule = nullptr;  // the rule it matches
};

// The match the scanner takes at `at` (< text.size()). Every byte begins
// one: a byte no other rule takes is the error rule's.
scanner_match match_at(std::string_view text, std::uint64_t at);
