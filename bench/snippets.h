#pragma once
// The small pieces every generated program is made of: the declarations in
// front of the main statement, and a rotation of short assignments and
// conditions, so that the sources are not one line repeated.

#include <string_view>

#include "bench/sink.h"

enum class Level { full, basic };

// Declarations up to the main statement: for the full level the in/out
// header, a constant, variables and one procedure; for basic the same
// names as constants and variables only.
void write_head(Sink& out, Level level);

// The closing full stop of a program.
void write_tail(Sink& out);

class Snippets {
 public:
  explicit Snippets(Level level) : level_(level) {}
  // A one-line statement: an assignment with an operator, or a call on the
  // full level.
  std::string_view leaf();
  // A short condition for if and while.
  std::string_view condition();

 private:
  Level level_;
  unsigned leaves_ = 0;
  unsigned conditions_ = 0;
};
