// The first difference of one stream, in the learner's terms: for standard
// output both lines, the source token the reference writes the line for
// and the production that wrote it; for standard error both messages and
// the reference message's kind and token. Production texts come from the
// grammar the compiler is built from, message kinds from the compile.
#pragma once

#include <string>
#include <string_view>

#include "kelcheck/check_program.h"

struct first_difference {
  std::string kind;  // for the signature: what differs, without the bytes
  std::string text;  // the explanation
};

first_difference stdout_difference(const expected_result& expected, std::string_view got, const compiler& chosen);
first_difference stderr_difference(const expected_result& expected, std::string_view got);

// A line or message of either stream for a report: quoted, a common
// leading tab left out, control bytes and bytes above 127 as escapes, cut
// at 160 bytes.
std::string quoted(std::string_view bytes);

// A diagnostic kind in words: "not declared", "syntax error", ...
const char* kind_words(diagnostic_kind kind);
