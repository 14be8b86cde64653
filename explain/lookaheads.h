// The LALR(1) lookahead tokens of the items of an LR(0) automaton: for
// each item, the terminals that can follow its rule's left side where the
// item stands. Found as the least sets that the two ways tokens travel
// agree with: along a move, an item keeps its tokens; into a closure, an
// item gives what can start the rest of its right side (and, if that rest
// can be empty, its own tokens).
#pragma once

#include <functional>
#include <vector>

#include "tables/parse_automaton.h"

// `target(state, symbol)`: the state the LR(0) automaton moves to.
// Returns by state, by item of lr.items[state]: terminals, ascending.
std::vector<std::vector<std::vector<int>>> lalr_lookaheads(const parse_automaton& lr,
                                                           const std::function<int(int, int)>& target);
