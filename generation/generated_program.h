// A program made to check a compiler against the reference, with what it
// was made to reach, in words a report can show beside it.
#pragma once

#include <string>

struct generated_program {
  std::string source;   // the program's bytes (any byte value)
  std::string purpose;  // what it was made to reach: "production 14: statement: WHILE expression DO statement",
                        // "error state 57, then 'do'", "scanner: a NUL byte",
                        // "nesting: 'begin' to the stack's limit"
};
