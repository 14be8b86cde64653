// The program as the compiler parsed it: every token the parse shifted,
// with its place in the source, and the productions it reduced, as a tree.
// The tree is built from the compile's own steps (describe/
// compile_listener.h), so the layout follows the compiler's grouping (a
// dangling else, a `not`) and never a second reading of the grammar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "describe/describe.h"

struct syntax_token {
  int code = 0;  // frontend/tokens.h
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

// A node is a token (leaf) or a production's left side with its parts.
struct syntax_node {
  std::string_view symbol;  // the nonterminal ("statement"); empty for a token
  int token = -1;           // for a token: its place in syntax_tree::tokens
  std::vector<syntax_node> parts;
};

struct syntax_tree {
  described_program compiled;
  std::vector<syntax_token> tokens;  // in source order
  syntax_node root;                  // "prog"; meaningful only when parsed
  bool parsed = false;               // read to the end without a lexical or syntax error
};

// Compiles `source` with `chosen` and keeps its tokens and its tree.
syntax_tree parse_source(const compiler& chosen, std::string_view source);

// The compiler that reads `source` as its author meant: kelc for a
// program with the in/out header, kelc-basic for one without.
const compiler& compiler_for(std::string_view source);
