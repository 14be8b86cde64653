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

struct explained_compiler {
  const compiler* chosen;       // kelc_compiler, kelc_proc_compiler or kelc_basic_compiler
  const grammar_text* grammar;  // its productions as the grammar writes them
  bool table_per_level;         // kelc's table, shown level by level
};

// The compiler named "kelc", "kelc-proc" or "kelc-basic"; its `chosen` is
// null for another name.
explained_compiler explained_compiler_named(std::string_view name);

// Runs the compile, giving each step to `sink` (with its changes of the
// code and the table if `with_changes`); returns the compiler's exit
// status.
int explain_compile(const explained_compiler& c, std::string_view source, bool with_changes, step_sink& sink);
