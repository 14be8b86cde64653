// What a set of programs reaches of a compiler, counted from the compile
// itself (describe() with a compile_listener), against what is reachable
// for that compiler, which is found from its grammar's automaton and the
// compiler's own tables, not from a hand list.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
  // Compiles it through describe() with a compile_listener and counts.
  // Not thread-safe (describe() is not).
  void add(std::string_view source);
  coverage total() const;

  // What is still unreached, for a report or a test that says which:
  // "production 14", "state 57", "error state 57", "message not_a_procedure",
  // "instruction JFALSE".
  std::vector<std::string> unreached() const;

 private:
  const compiler* chosen_;
  std::vector<bool> rule_reachable_, rule_reached_;
  std::vector<bool> state_reachable_, state_reached_;
  std::vector<bool> error_state_reachable_, error_state_reached_;
  std::vector<bool> message_reachable_, message_reached_;
  std::vector<bool> instruction_reachable_, instruction_reached_;
};

// "coverage: productions 52/52, states 120/120, error states 97/97, messages 9/9, instructions 14/14"
std::string coverage_line(const coverage&);
