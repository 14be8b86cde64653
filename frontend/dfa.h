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
  // Per state: the one byte that leaves it, when every other byte leads
  // back to it (the bodies of comments), so that the scanner can find the
  // end of such a run with memchr; -1 for the other states.
  std::vector<std::int16_t> run_exit;
  int start = 1;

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
