#include "kelrun/passed_on_diagnostics.h"

#include <cstdio>

void passed_on_diagnostics::diagnostic(std::string_view text, const ::diagnostic& made) {
  signs_.note(made);
  if (text.empty()) return;
  any_ = true;
  last_ = text.back();
  held_ += text;
  if (held_.size() >= 1 << 16) flush();
}

void passed_on_diagnostics::flush() {
  std::fwrite(held_.data(), 1, held_.size(), stderr);
  std::fflush(stderr);
  held_.clear();
}
