// The automaton as a text report, one fact a line, each led by a word to
// grep for:
//
//   automaton of <title>: S states, R rules, T terminals, N nonterminals
//   conflicts: C shift/reduce (state s: n, ...), all settled in the tables
//   rule R lhs: rhs
//   state S, entered by X
//     reached by: SOURCE             (a shortest input that reaches it)
//     kernel  R item                  (items: the dot marks what is read)
//     closure R item
//     shift   TOKEN to state S
//     goto    nonterminal to state S
//     reduce  by rule R (lhs: rhs) on ...; lookahead TOKENS
//     accept  (the start item is complete: $end was shifted)
//     error   on any token not shifted, as after 'SOURCE': the compiler's message
//     note    kelrun's note under it (explain/syntax_note.h)
//     conflict TOKEN: shift to state S or reduce by rule R; the tables ...
//     so      what the conflicts mean for a program
#pragma once

#include <ostream>
#include <string>

#include "explain/automaton.h"

void write_automaton_report(const automaton& a, const std::string& title, std::ostream& out);
// Its parts: the lines before the states, and one state's.
void write_automaton_header(const automaton& a, const std::string& title, std::ostream& out);
void write_automaton_state(const automaton& a, int state, std::ostream& out);
