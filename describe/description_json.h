// The description in JSON, for tools that read it from a file (kelrun
// --map writes it). The form is documented in man/kelrun.1 (MAP FORMAT);
// a change that could break a reader raises the version.
//
// The JSON is written as it is made, in pieces of a few tens of
// kilobytes: no tree of it is built, so the memory it takes does not grow
// with the program (a large source has a large description).
#pragma once

#include <string>
#include <string_view>

#include "describe/describe.h"
#include "describe/json_pieces.h"

constexpr int description_format_version = 1;

// One line of JSON and a newline, to `out` in pieces; false if `out`
// refused one. `source` is the text that was described; `program` the
// compiler's name ("kelc", "kelc-proc", "kelc-basic").
bool write_description_json(const described_program& described, std::string_view program, std::string_view source,
                            const json_sink& out);

// The same in one string.
std::string description_json(const described_program& described, std::string_view program, std::string_view source);
