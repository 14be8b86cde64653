// The constructs of a source as the reference parsed it: the source range
// of every production reduced, with its left side, taken from the compile
// (describe() with a compile_listener: each token's place as it is read,
// each reduction with its rule), and the description of the program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "describe/describe.h"
#include "driver/compilers.h"

struct parsed_construct {
  std::size_t begin = 0, end = 0;  // bytes of the source
  std::string_view kind;           // the production's left side: "statement", "expression", "proc", ...
};

struct parsed_source {
  std::vector<parsed_construct> constructs;  // in the order reduced: a construct's parts before it
  program_description description;
  std::size_t read_end = 0;  // just past the last token the parse read: what follows it, it never saw
};

// Compiles `source` as `chosen` does; not thread-safe (describe() is not).
parsed_source parse_source(const compiler& chosen, std::string_view source);
