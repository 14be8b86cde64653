// The steps of an explained compile as JSON, for the playground's compiler
// view: one object with the compiler's status and every step, each with
// its line and effects as kelrun --explain writes them, the token read
// last and its place, the stack, the name table and the code so far.
#pragma once

#include <string>
#include <string_view>

#include "explain/explain_compile.h"

std::string explain_json(const compiler& c, std::string_view source);
