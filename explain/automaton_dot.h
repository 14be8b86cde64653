// The automaton for Graphviz: a box per state with its kernel items (and
// its reduction), a solid edge per shift, a dashed one per goto, and a
// dotted grey one for each shift a preference of the grammar removed.
// States with a conflict are drawn in red.
//
//   kelrun --automaton=dot | dot -Tsvg > automaton.svg
#pragma once

#include <ostream>
#include <string>

#include "explain/automaton.h"

void write_automaton_dot(const automaton& a, const std::string& title, std::ostream& out);
