#include "explain/explain_compile.h"

#include "describe/describe.h"
#include "driver/compilers.h"
#include "explain/code_text.h"

explained_compiler explained_compiler_named(std::string_view name) {
  if (name == "kelc") return {&kelc_compiler, &full_grammar(), true};
  if (name == "kelc-proc") return {&kelc_proc_compiler, &full_grammar(), false};
  if (name == "kelc-basic") return {&kelc_basic_compiler, &basic_grammar(), false};
  return {nullptr, nullptr, false};
}

int explain_compile(const explained_compiler& c, std::string_view source, bool with_changes, step_sink& sink) {
  code_text text;
  compile_trace trace({c.chosen->tables, c.grammar, c.table_per_level, with_changes}, text, sink);
  listen_to_compile(&trace);
  int status = describe(*c.chosen, source).status;
  listen_to_compile(nullptr);
  return status;
}
