// What every run of a compiler promises, whatever its source.
#pragma once

#include <string_view>

#include "tests/fuzz/program_text.h"

struct outcome {
  int status;
  std::string_view out;  // standard output
  std::string_view err;  // standard error
};

// The first broken promise, described; nullptr when all hold.
const char* broken_promise(const outcome& run, const text_rules& rules);
