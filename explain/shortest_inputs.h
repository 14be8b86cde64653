// For every state of an automaton, a shortest input that takes the parser
// there from the start: the terminals of a shortest path of moves, each
// nonterminal's move standing for a shortest run of terminals it derives.
// The automaton report shows it as how each state is reached, and the
// tests of the syntax notes compile it to stop the parse in each state.
#pragma once

#include <string>
#include <vector>

#include "explain/automaton.h"

// By state: the terminals, in order; empty for the start state. A move a
// grammar's preference removed from the tables is not taken.
std::vector<std::vector<int>> shortest_inputs(const automaton& a);

// The terminals as a source writes them, separated by blanks: a name as
// `x`, a number as `1`, the end of input as nothing.
std::string source_of(const std::vector<int>& terminals);
