// The hint kelrun adds after a compiler's messages when a newcomer's usual
// mistake is plain from them or from the source.
#pragma once

#include <string>
#include <string_view>

#include "describe/description.h"

// What the compiler's messages show, noted one message at a time by its
// kind and token (describe/description.h), as the compile makes them.
struct message_signs {
  bool header_expected = false;    // a syntax error at the first token of kelc's grammar, where the header goes
  bool unexpected_end = false;     // a syntax error at the end of the input
  bool unexpected_header = false;  // a syntax error on the in/out keyword
  bool stack_exhausted = false;    // the parse stack ran out

  void note(const diagnostic& message);
};

// One line, without "kelrun: hint: " and the line feed; "" when no hint
// fits. `signs` are those of what the compiler reported for `source`;
// `basic` whether it was compiled as kelc-basic.
std::string hint_for(const message_signs& signs, std::string_view source, bool basic);
