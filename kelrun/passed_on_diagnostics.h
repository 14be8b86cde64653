// The compiler's messages of a plain run, passed on to standard error as
// the compile makes them, unchanged, and what kelrun needs of them after
// the compile: whether there were any, whether the last ended its line,
// and the signs a hint is chosen by (kelrun/hints.h). describe() then
// keeps none of them (a binary source draws a message per byte, and kept
// they would cost more than the source).
//
// On a terminal, a message is shown so that it cannot move the cursor or
// hide a byte: its control bytes are escaped ("\r", "\x00"; the line feed
// is kept), and each message starts on a line of its own (kelc-proc's
// "already declared" ends without one). Anywhere else the bytes are the
// compiler's, unchanged, for scripts that compare them.
#pragma once

#include <string>
#include <string_view>

#include "describe/compile_listener.h"
#include "kelrun/hints.h"

class passed_on_diagnostics : public compile_listener {
 public:
  // It hears only the diagnostics: a run's compile spends nothing on its
  // tokens' and steps' events.
  explicit passed_on_diagnostics(bool terminal = false) : compile_listener(hears_rare_events), terminal_(terminal) {}
  void diagnostic(std::string_view text, const ::diagnostic& made) override;
  // Writes what is still held back; called once the compile is over.
  void flush();

  bool any() const { return any_; }
  bool ends_line() const { return last_ == '\n'; }
  const message_signs& signs() const { return signs_; }

 private:
  void hold(std::string_view text);

  std::string held_;  // written in pieces of some size, not one write each
  bool terminal_;
  bool any_ = false;
  char last_ = '\n';
  message_signs signs_;
};
