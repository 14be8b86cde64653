// The steps of an explained compile as kelrun --explain writes them: each
// step's line and, indented under it, what it did; or, for the names view
// (--explain=names), after each declaration, block, and level change (a
// procedure's end among them) what happened and the name table: one line
// per level for a table per level (kelc), one line for the whole program's
// table (kelc-proc, kelc-basic). Both end with the end step's line.
// Lines fit 120 columns: a longer one goes on in lines indented four more
// than it, broken at blanks.
#pragma once

#include <cstdio>

#include "explain/compile_trace.h"

enum class trace_view { steps, names };

class steps_text : public step_sink {
 public:
  steps_text(trace_view view, std::FILE* out) : view_(view), out_(out) {}
  void step(const explained_step& s) override;

 private:
  void write(const std::string& line);

  trace_view view_;
  std::FILE* out_;
};
