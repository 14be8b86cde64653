// Deterministic automaton of the scanner: one table step per input byte.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/nfa.h"

// How the scanner skips a run of bytes that lead a state back to itself,
// so that it need not take one automaton step per byte.
enum class run_kind : std::int8_t {
  none,    // no byte leads back to the state
  until,   // the run goes on up to any of the run's bytes (comment bodies)
  within,  // the run is made of the run's bytes only (white space, stars)
  table,   // other runs (names, numbers): bytes tested in the table
};

// A run's bytes: up to four; unused places repeat the first.
constexpr int run_byte_count = 4;

// What the scanner must know of a state besides its moves.
enum state_flag : std::uint8_t {
  complete = 1,  // every byte leads to `dead`: the match cannot grow, so
                 // it is taken without waiting for another byte
};

struct dfa {
  static constexpr int dead = 0;  // no rule can match any longer
  // next[state * 256 + byte]; state `dead` goes nowhere.
  std::vector<std::uint16_t> next;
  // Rule matched when a match ends in the state, -1 if none. On equal
  // length the rule listed first wins.
  std::vector<std::int16_t> accepts;
  // Per state, how runs of bytes that lead back to it are skipped, and
  // their bytes ([state * run_byte_count + i]).
  std::vector<std::int8_t> run_kinds;
  std::vector<std::uint8_t> run_bytes;
  // Per state, a set of state_flag values.
  std::vector<std::uint8_t> flags;
  int start = 1;

  int step(int state, unsigned char byte) const { return next[state * 256 + byte]; }
  int state_count() const { return static_cast<int>(accepts.size()); }
};

// Subset construction over classes of bytes that every move treats alike.
dfa build_dfa(const nfa& machine);
