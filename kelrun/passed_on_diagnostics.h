// The compiler's messages of a plain run, passed on to standard error as
// the compile makes them, unchanged, and what kelrun needs of them after
// the compile: whether there were any, whether the last ended its line,
// and the signs a hint is chosen by (kelrun/hints.h). describe() then
// keeps none of them (a binary source draws a message per byte, and kept
// they would cost more than the source).
#pragma once

#include <string>
#include <string_view>

#include "describe/compile_listener.h"
#include "kelrun/hints.h"

class passed_on_diagnostics : public compile_listener {
 public:
  void diagnostic(std::string_view text, const ::diagnostic& made) override;
  // Writes what is still held back; called once the compile is over.
  void flush();

  bool any() const { return any_; }
  bool ends_line() const { return last_ == '\n'; }
  const message_signs& signs() const { return signs_; }

 private:
  std::string held_;  // written in pieces of some size, not one write each
  bool any_ = false;
  char last_ = '\n';
  message_signs signs_;
};
