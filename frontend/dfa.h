// Deterministic automaton of the scanner: one table step per input byte.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/nfa.h"

struct dfa {
  static constexpr int dead = 0;  // no rule can match any longer
  // next[state * 256 + byte]; state `dead` goes nowhere.
  std::vector<std::uint16_t> next;
  // Rule matched when a match ends in the state, -1 if none. On equal
  // length the rule listed first wins.
  std::vector<std::int16_t> accepts;
  // Per state, whether bytes lead back to it, so that the scanner can skip
  // such runs in a loop that does not wait on each step's result: 0-255 is
  // the one byte that leaves the state (comment bodies: found with memchr),
  // `several_exits` marks other loops (names, numbers, white space) and
  // `no_loop` the rest.
  std::vector<std::int16_t> run_exit;
  int start = 1;

  static constexpr int several_exits = -1;
  static constexpr int no_loop = -2;

  int step(int state, unsigned char byte) const { return next[state * 256 + byte]; }
  int state_count() const { return static_cast<int>(accepts.size()); }
};

// Subset construction over classes of bytes that every move treats alike.
dfa build_dfa(const nfa& machine);

// The automaton as the scanner reads it: arrays compiled into each program
// by the table generator, so a run starts without building it.
struct scanner_automaton {
  const std::uint16_t* next;    // [state * 256 + byte]; state 0 is dead
  const std::int16_t* accepts;  // per state: the rule matched, or -1
  const std::int16_t* run_exit; // per state: see dfa::run_exit
  int start;
  int state_count;
};

const scanner_automaton& scanner_tables();
