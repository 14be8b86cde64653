// The description in JSON, for tools that read it from a file (kelrun
// --map writes it). The form is documented in man/kelrun.1 (MAP FORMAT);
// a change that could break a reader raises the version.
#pragma once

#include <string>
#include <string_view>

#include "describe/describe.h"

constexpr int description_format_version = 1;

// One line of JSON and a newline. `source` is the text that was described;
// `program` the compiler's name ("kelc", "kelc-proc", "kelc-basic").
std::string description_json(const described_program& described, std::string_view program, std::string_view source);
