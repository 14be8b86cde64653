// A program made to check a compiler, with what it was made to reach.
#pragma once

#include <string>

struct generated_program {
  std::string source;   // the program's bytes (any byte value)
  std::string purpose;  // what it was made to reach, in words
};
