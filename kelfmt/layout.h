// The one layout: where each token of a parsed program goes, from the
// compiler's tree (syntax_tree.h). A block's statements, a procedure's
// declarations and body, and the statement under `then`, `else` and `do`
// are indented one step; each statement and each declaration list begins
// a line; an `else if` stays on one line; a `begin` that is the statement
// of `then`, `else` or `do` stands under the statement it belongs to.
#pragma once

#include <vector>

#include "kelfmt/syntax_tree.h"

struct placement {
  bool breaks = false;  // begins a line, `indent` steps in
  int indent = 0;
  bool spaced = true;  // on the line: a blank before it (none after "(", before ")", ";", ",", ".")
  // Where a comment on a line of its own before it goes, when it begins
  // a line: with the statements before an `end`, else where it goes.
  int comment_indent = 0;
};

// One placement per token of the tree, by its place in tree.tokens.
std::vector<placement> layout(const syntax_tree& tree);
