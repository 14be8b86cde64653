// kelfmt's formatting, for the program and the language server: a kel
// source laid out in the one style (layout.h), its tokens and comments
// unchanged. The tokens and the tree come from the compile (syntax_tree.h),
// the comments and blank lines from what the scanner skipped between the
// tokens (gaps.h). Blank lines are kept where a line begins anyway, never
// more than one in a row; a `"`, which the scanner reads as a blank, goes
// with the other blanks. Every line ends with a newline, and none ends
// with a blank outside a comment.
#pragma once

#include <string>
#include <string_view>

struct format_outcome {
  bool formatted = false;  // false: the source has a lexical or syntax error and is left as it is
  std::string text;        // the formatted source
  std::string messages;    // the compiler's messages, exactly as it writes them
};

// Compiles with kelc for a source with the in/out header, kelc-basic for
// one without. Throws only std::bad_alloc.
format_outcome format_source(std::string_view source);
