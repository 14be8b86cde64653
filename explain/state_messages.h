// What a state of the automaton means to a reader of the report (kelrun
// --automaton): how a source reaches it, the message a compile stopped
// there writes, asked of the compiler itself, and what its conflicts
// mean for a program.
#pragma once

#include <string>
#include <vector>

#include "explain/automaton.h"

// The shortest input that reaches the state, as a source writes it
// (explain/shortest_inputs.h); "" for the start state.
std::string reached_by(const automaton& a, int state);

// For a state where the parse can stop (no reduction): the compiler's
// message for the state's shortest input and a token it does not take,
// and kelrun's note; empty for any other state.
struct state_stop {
  std::string source;   // what was compiled
  std::string message;  // the syntax error's line as the compiler writes it, without its line feed
  std::string note;     // what follows "note: "
};
std::vector<state_stop> state_stops(const automaton& a, int state);

// The state's conflicts said for a program; "" without conflicts.
std::string conflicts_in_words(const automaton& a, int state);
