// The grouping trap: every binary operator of kel has the same priority and
// groups to the right, so `(s + 1) * (s + 1) <= x` is
// `(s + 1) * ((s + 1) <= x)`, and a learner who reads it as ordinary
// arithmetic computes something else without any message. This finds each
// expression whose grouping means something other than the ordinary one:
// `*` and `/` before `+` and `-`, before the comparisons, before `not`,
// before `and`, before `or`, each level left to right.
//
// Why it is built as it is:
//
// - The grouping is taken from the description (the operands of every
//   operator as the compiler reduced them), not from a second parser, so
//   it is the compiler's own reading by construction.
// - Two groupings "agree" when they compute the same value, not when they
//   are the same tree: `a + b + c` and `a + b - c` group differently but
//   mean the same, and a warning there would teach nothing. Sums and
//   differences are compared as lists of signed terms, products of `*`,
//   `and` chains and `or` chains as lists; `/`, the comparisons and `not`
//   as they stand. (Overflow is not considered: `a + (b - c)` may overflow
//   where `(a + b) - c` does not.)
// - Both readings are written fully parenthesised, so that either text,
//   put in place of the expression, compiles to the meaning it names: the
//   editor support offers them as fixes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "describe/description.h"

struct grouping_trap {
  source_span expression;  // the whole expression, as written
  std::string as_grouped;  // parenthesised as the compiler groups it: the same meaning
  std::string as_usual;    // parenthesised as ordinary arithmetic would group it
};

// The traps of a described program, in source order. Parenthesised parts
// are expressions of their own: `(a - b * c)` inside a larger expression is
// one operand there, and checked on its own.
std::vector<grouping_trap> grouping_traps(const program_description& described, std::string_view source);

// "'E' groups as 'G', not as 'U'": the expression as written, on one line,
// and both readings; the words kelrun and the editor support warn with.
std::string trap_words(const grouping_trap& trap, std::string_view source);
// The same words appended to `out`.
void append_trap_words(const grouping_trap& trap, std::string_view source, std::string& out);

// The expression as written, on one line: runs of blanks and line ends
// become one space.
std::string one_line(std::string_view text);
