#include "kelrun/explain_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "explain/automaton.h"
#include "explain/automaton_dot.h"
#include "explain/automaton_report.h"
#include "explain/explain_compile.h"
#include "explain/steps_json.h"
#include "explain/steps_text.h"
#include "frontend/grammar.h"
#include "runner/exit_status.h"
#include "runner/source_file.h"

namespace {

bool basic(const explain_request& request) { return std::string_view(request.compiler) == "kelc-basic"; }

std::string title(const char* compiler) {
  std::string name = compiler;
  if (name == "kelc") return "kelc's grammar (kelc-proc's too)";
  if (name == "kelc-proc") return "kelc-proc's grammar (kelc's too)";
  return "kelc-basic's grammar";
}

int flushed(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "kelrun: standard output: %s\n", std::strerror(errno));
    return exit_status::trouble;
  }
  return status;
}

int show_automaton(const explain_request& request) {
  automaton a = describe_automaton(basic(request) ? basic_grammar() : full_grammar());
  std::ostringstream text;
  if (request.shown == view::automaton_dot)
    write_automaton_dot(a, title(request.compiler), text);
  else
    write_automaton_report(a, title(request.compiler), text);
  std::fwrite(text.str().data(), 1, text.str().size(), stdout);
  return flushed(exit_status::halted);
}

// The compile's diagnostics are in the explanation; standard error is
// left to kelrun's own messages.
int show_compile(const explain_request& request) {
  source_file file(request.source);
  std::string source;
  if (!file.read_into(source)) return exit_status::trouble;
  explained_compiler c = explained_compiler_named(request.compiler);
  if (request.shown == view::json) return flushed(write_explain_json(c, source, stdout));
  steps_text text(request.shown == view::names ? trace_view::names : trace_view::steps, stdout);
  int status = explain_compile(c, source, false, text);
  return flushed(status);
}

}  // namespace

int explain_command(const explain_request& request) {
  return automaton_view(request.shown) ? show_automaton(request) : show_compile(request);
}
