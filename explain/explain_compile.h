// One compile, explained: the compile as the chosen compiler does it, from
// memory (describe/describe.h), with its steps as compile_trace lays them
// out, given to a step_sink: written as text (kelrun --explain) or as JSON
// (the playground's compiler view).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "driver/driver.h"
#include "explain/compile_trace.h"

// Runs the compile with `chosen` (one of all_compilers, driver/compilers.h),
// giving each step to `sink` (with its changes of the code and the table if
// `with_changes`), its productions named as its grammar writes them and its
// name table shown as it is laid out; returns the compiler's exit status.
int explain_compile(const compiler& chosen, std::string_view source, bool with_changes, step_sink& sink);
