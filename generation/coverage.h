// How much of a compiler a set of programs reaches: productions, automaton
// states, error states, messages and instruction kinds, of those reachable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "driver/compilers.h"

struct coverage_figure {
  std::size_t reached = 0, reachable = 0;
};
struct coverage {
  coverage_figure productions, states, error_states, messages, instructions;
};

class coverage_counter {
 public:
  explicit coverage_counter(const compiler& chosen);
  void add(std::string_view source);  // compiles it through describe() and counts
  coverage total() const;

 private:
  const compiler* chosen_;
  coverage seen_;
  std::string productions_, messages_;  // one byte per production, per message kind: reached or not
};

// "coverage: productions 52/52, states 120/120, error states 97/97, messages 9/9, instructions 14/14"
std::string coverage_line(const coverage&);
