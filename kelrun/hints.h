// The hint kelrun adds after a compiler's messages when a newcomer's usual
// mistake is plain from them or from the source.
#pragma once

#include <string>
#include <string_view>

// What the compiler's messages show, noted one message at a time (as they
// are passed on) or all at once.
struct message_signs {
  bool expecting_header = false;   // "expecting INOUT"
  bool unexpected_end = false;     // "unexpected $end"
  bool unexpected_header = false;  // "unexpected INOUT"
  bool stack_exhausted = false;    // "memory exhausted"

  void note(std::string_view messages);
};

// One line, without "kelrun: hint: " and the line feed; "" when no hint
// fits. `signs` are those of what the compiler wrote on standard error for
// `source`; `basic` whether it was compiled as kelc-basic.
std::string hint_for(const message_signs& signs, std::string_view source, bool basic);
