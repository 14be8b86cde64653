/*
 * Runs describe with a compile_trace set as the listener, which hands the steps to the sink as the
 * compile goes.
 */
#include "explain/explain_compile.h"

#include "describe/describe.h"
#include "explain/code_text.h"

int explain_compile(const compiler& chosen, std::string_view source, bool with_changes, step_sink& sink) {
  code_text text;
  bool per_level = chosen.layout == table_layout::per_level;
  compile_trace trace({chosen.tables, &chosen.grammar(), per_level, with_changes}, text, sink);
  listen_to_compile(&trace);
  int status = describe(chosen, source).status;
  // The trace is a local, so it must not stay registered past this call.
  listen_to_compile(nullptr);
  return status;
}
