// The automaton for Graphviz, drawn to be read on a page.
//
// The whole automaton: a box per state with the items it reads furthest,
// the states grouped by the construct they read (the program and its
// header, declarations, procedures, statements, expressions), a solid
// edge per shift and a dashed one per goto. The twelve operator tokens of
// an expression state are one edge, the goto on `operator`: the states
// that only read one operator token are left out. States with a conflict
// are drawn in red.
//
// One compile's path: only the states the parse of a source entered,
// numbered in the order it first entered them, each edge the symbol it
// moved on; where the parse stopped on an error, that state in red.
//
//   kelrun --automaton=dot | dot -Tpng > automaton.png
//   kelrun --automaton=dot prog.kel | dot -Tpng > path.png
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "driver/driver.h"
#include "explain/automaton.h"

void write_automaton_dot(const automaton& a, const std::string& title, std::ostream& out);

// The path of `source` compiled by `chosen`, whose grammar's automaton is
// `a`.
void write_path_dot(const automaton& a, const compiler& chosen, std::string_view source, const std::string& title,
                    std::ostream& out);
