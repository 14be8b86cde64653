// One compile by one of the three compilers linked into the test program,
// run in this process: the source goes in through a memory file, and the
// assembly and the messages come back as text.
#pragma once

#include <string>

#include "driver/compilers.h"

struct compiled {
  int status;
  std::string out;
  std::string err;
};

compiled compile(const compiler& chosen, const std::string& source);
