// The hint kelrun adds after a compiler's messages when a newcomer's usual
// mistake is plain from them or from the source.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "describe/description.h"
#include "driver/driver.h"

// What the compiler's messages show, noted one message at a time by its
// kind and token (describe/description.h), as the compile makes them.
struct message_signs {
  bool header_expected = false;    // a syntax error at the first token of kelc's grammar, where the header goes
  bool unexpected_end = false;     // a syntax error at the end of the input
  bool unexpected_header = false;  // a syntax error on the in/out keyword
  bool stack_exhausted = false;    // the parse stack ran out
  // The first few messages about a name (not declared, not a variable, not
  // a procedure), by their kind and the name's first byte.
  struct name_message {
    diagnostic_kind kind;
    std::uint64_t at;
  };
  std::vector<name_message> names;
  static constexpr std::size_t most_names = 5;

  void note(const diagnostic& message);
};

// One line, "kelrun: hint: ..." with its line feed, made from its form
// (runner/kelrun_messages.def); "" when no hint fits. `signs` are those of
// what the compiler reported for `source`; `basic` whether it was compiled
// as kelc-basic.
std::string hint_for(const message_signs& signs, std::string_view source, bool basic);

// The hints about names, one line each as hint_for's: for a name not
// declared, a declaration of it that differs only in case and that the use
// would resolve to, or one in a procedure whose names the use cannot see;
// for a name used as a variable or called, what it is and where it is
// declared. All from the compile (`compiled`, of `source` by `chosen`),
// and a case is tried by compiling the source again with it.
std::vector<std::string> name_hints(const message_signs& signs, const program_description& compiled,
                                    std::string_view source, const compiler& chosen);
