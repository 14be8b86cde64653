// Nondeterministic automaton built from the scanner's rule list.
#pragma once

#include <bitset>
#include <span>
#include <vector>

#include "frontend/scanner_rules.h"

using byte_set = std::bitset<256>;

struct nfa_state {
  std::vector<int> empty_moves;  // moves that read nothing
  byte_set bytes;                // the bytes of the one reading move
  int next = -1;                 // target of the reading move, -1 if none
  int accepts = -1;              // rule index matched on reaching here
};

struct nfa {
  std::vector<nfa_state> states;
  int start = 0;
};

// One automaton for all rules: the start state moves without reading into
// each rule's own start. Aborts on a malformed pattern (the rules are ours).
nfa build_nfa(std::span<const scanner_rule> rules);
